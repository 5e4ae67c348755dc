#pragma once

class QString;

// How long the Situational Awareness dialog takes to open on a case, from the action to its first
// paint, next to a raw read of the tables it reads. Prints
// "bench awareness <rows> open <milliseconds> <ratio>", rows being those of all the tables read.
void benchAwareness(const QString &path);
