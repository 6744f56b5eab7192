// Resources only: the test needs a library that loads, nothing in it.
extern "C" int winextTestLanguageMarker()
{
    return 1;
}
