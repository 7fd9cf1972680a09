#pragma once

// The program's own account of how long it kept the screen waiting: the time from its
// start (the entry of its main, `begin`) to its first picture, and to the end of
// start-up when the frame loop takes over, each as one line on standard output
// ("first picture 0.412 s after the start"), so that a bench or a test reads the figures
// from the program itself. Main thread only.
class clStartUpReport {
public:
    // The program starts: the next picture shown is the first.
    static void begin();
    // A picture was shown; the first after `begin` is reported.
    static void notePicture();
    // Start-up is over.
    static void noteReady();
    // Seconds from the start to now.
    static double sinceStart();
};
