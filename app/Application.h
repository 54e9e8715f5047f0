#pragma once
// The program entry, shared by tomesifter and the tests that start it whole.

// Resolves the program's folder, refuses a second instance on the same folder,
// creates the seven windows, runs the loop and tears down.
int RunTomesifter(int argc, char **argv);
