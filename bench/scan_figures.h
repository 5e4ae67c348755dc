#pragma once

class QString;

// The Database Scan's sweep of a whole case with 10,000 indicators against reading every table with
// the C API in the same run. Prints bench scan <rows> <figure> <milliseconds> <ratio> lines.
void benchScan(const QString &path);

// Reading a feed of 1,000,000 SHA-256 hashes and building its matcher, in a process of its own
// (started by benchScan with --scan-list): time, and the peak resident memory it adds next to the
// list's bytes. Prints bench scan list <figure> <milliseconds or MB> <ratio> lines.
void benchScanList();

// The results window of a sweep with a list of names every machine runs, hundreds of thousands of
// hits, in a process of its own (started by benchScan with --scan-results <evidence.db>): from the
// sweep's end to the first paint (ratio to the sweep), narrowing to the busiest indicator and back
// (ratio to the first paint), and the peak resident memory the sweep and the window add (MB, and
// bytes a hit). Prints bench scan <rows> results... lines.
void benchScanResults(const QString &path);
