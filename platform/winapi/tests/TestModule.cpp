// A library that ModulesTest loads by name; each build of it reports which one it is.

extern "C" __attribute__((visibility("default"))) const char* NdTestModuleName()
{
    return TEST_MODULE_NAME;
}

extern "C" __attribute__((visibility("default"))) int NdTestAdd(int a, int b)
{
    return a + b;
}

// Export number 1, as a module that offers its functions by ordinal names them.
extern "C" __attribute__((visibility("default"))) int Ordinal1()
{
    return 1;
}
