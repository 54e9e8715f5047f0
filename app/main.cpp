// The tomesifter executable: hands over to RunTomesifter.
#include "app/Application.h"

int main(int argc, char **argv) { return RunTomesifter(argc, argv); }
