#pragma once

class clPerformanceMonitor;

// Writes the frame statistics into the console: the summary line on the page that is
// always shown, the drawing counts on page 1 and the modules' times on page 5. Times
// are shown as shares of the 1/60 s frame.
void PrintFrameStatistics(const clPerformanceMonitor& monitor);
// Every console line of one frame: the frame statistics when there is a monitor, then
// the cabinet lamps' states on page 1.
void PrintFrameDiagnostics(const clPerformanceMonitor* monitor);
