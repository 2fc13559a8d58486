#include "app/App.h"

#include <cstdio>

namespace longshot {
int RunApp(int, char**) {
    std::puts("longshot: starting");
    return 0;
}
}  // namespace longshot
