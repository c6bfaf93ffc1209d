// A library without the application's entry point: the host must refuse it.
extern "C" __declspec(dllexport) int some_other_function() {
    return 7;
}
