#pragma once

#include <cstddef>
#include <cstdint>

// What the fuzzers feed, kept apart from libFuzzer so that the test suite replays every input that
// once crashed the viewer through the same code.

// Once per process, before the first input: the application object and the icon set.
void prepareFuzzing(int *argc, char ***argv);
// Lets go of the window before an application object made elsewhere ends.
void finishFuzzing();

// The input becomes an evidence folder: a database, and after it optionally a -wal or -journal
// file (first byte: 0 none, 1 WAL, 2 journal; then the database's length as four bytes, little
// end first). It is opened through the program's own open, and every view that reads the
// database is shown and filtered, and then the Process Tree is built and filtered.
int fuzzOpenAndFill(const std::uint8_t *data, std::size_t size);

// The input is a Tasks.csv file, decoded and read as the Task Scheduler view reads it, and as an
// indicator list; once prepareFuzzing() has run it is also shown in the view beside a small case.
int fuzzTaskList(const std::uint8_t *data, std::size_t size);

// The input is a time text as a cell holds it, optionally after a first line that names a zone as
// the Case table would: it is read under UTC, Europe/Berlin, America/New_York and the zone named,
// and each instant read is written as UTC text and read again. A property that does not hold
// traps: an instant outside the reader's bounds, a reading that differs between two readers of
// one zone, or UTC text that does not read back as its instant.
int fuzzTimeReading(const std::uint8_t *data, std::size_t size);
