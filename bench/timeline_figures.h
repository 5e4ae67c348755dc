#pragma once

class QString;

// Building the timeline of a case, and the memory it keeps, against a raw scan of the tables it reads.
void benchTimeline(const QString &path);
