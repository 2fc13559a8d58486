#pragma once
// The longshot program: command line, backends, the frame loop.
namespace longshot {
int RunApp(int argc, char** argv);
}
