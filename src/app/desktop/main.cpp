/*
 * Hands the command line and the desktop's RunWindowed to RunApp, whose result is the exit code.
 */
#include "app/App.h"
#include "app/desktop/Windowed.h"

int main(int argc, char** argv) { return longshot::RunApp(argc, argv, longshot::RunWindowed); }
