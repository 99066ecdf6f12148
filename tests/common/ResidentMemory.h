#pragma once

// The resident memory of this process now, in MiB (0 when /proc cannot be read).
double residentMiB();
// The most resident memory this process has had since it started (or last ran a new program), in MiB.
double peakResidentMiB();
