#include <cstdio>

int main() {
    std::puts("hovra: the clock window is not built yet; `make test` runs what exists.");
    return 0;
}
