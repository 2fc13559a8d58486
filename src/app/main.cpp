/*
 * Passes the command line and RunWindowed to RunApp and returns its exit code.
 */
#include "app/App.h"

int main(int argc, char** argv) { return longshot::RunApp(argc, argv, longshot::RunWindowed); }
