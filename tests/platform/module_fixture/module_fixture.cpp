// A minimal module for the shared-module loader's tests: one exported function.
#ifdef _WIN32
#define FIXTURE_EXPORT extern "C" __declspec(dllexport)
#else
#define FIXTURE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

FIXTURE_EXPORT int fixture_add(int left, int right) {
    return left + right;
}
