#pragma once

// The resident memory of this process now, in MiB (0 when /proc cannot be read).
double residentMiB();
