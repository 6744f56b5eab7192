// Merging the properties of many selected topics, as the properties panel asks after every
// change of the selection.

#include "document/SelectionProperties.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

/// A topic's descriptors: the general, text and branch properties, some of them differing
/// from topic to topic.
CString PropertyMergeBenchTopic(int nTopic)
{
    static const int kGeneral[] = {260, 259, 149, 328, 327, 329, 122, 158, 717, 256, 712, 542,
                                   686, 189, 194, 195, 193, 191, 522, 161, 160, 178, 416, 370};
    CString text;
    CString element;
    for (int nId : kGeneral) {
        element.Format("<Edit Tab=\"146\" Name=\"%d\" Value=\"%d\" DefaultValue=\"0\"/>", nId,
                       nId == 149 ? nTopic : 1);
        text += element;
    }
    element.Format("<Font Tab=\"262\" Name=\"180\" Value=\"Arial\"/>"
                   "<Edit Tab=\"Hidden\" Name=\"155\" Value=\"%d\"/>"
                   "<Color Tab=\"257\" Name=\"158\" Value=\"%d\"/>",
                   nTopic % 4, nTopic % 3);
    return text + element;
}

void BM_MergeSelectedTopics(benchmark::State& state)
{
    const int nTopics = static_cast<int>(state.range(0));
    std::vector<CString> texts;
    for (int i = 0; i < nTopics; ++i)
        texts.push_back(PropertyMergeBenchTopic(i));
    std::vector<const CString*> descriptors;
    for (const CString& text : texts)
        descriptors.push_back(&text);
    CSelectionProperties merge;
    for (auto _ : state) {
        merge.Merge(descriptors, CSelectionProperties::kGeneral);
        benchmark::DoNotOptimize(merge.GetDocument());
    }
    state.SetComplexityN(nTopics);
}
BENCHMARK(BM_MergeSelectedTopics)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace
