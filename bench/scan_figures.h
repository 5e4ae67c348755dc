#pragma once

class QString;

// The Database Scan's sweep of a whole case with 10,000 indicators against reading every table with
// the C API in the same run. Prints bench scan <rows> <figure> <milliseconds> <ratio> lines.
void benchScan(const QString &path);
