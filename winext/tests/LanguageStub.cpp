// A language library needs no code; the marker lets the test tell which library was loaded.
extern "C" int winextTestLanguageMarker()
{
    return 1;
}
