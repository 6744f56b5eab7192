// Checking speed of a long English text, and the cost of suggestions, on the system's
// American English dictionary.

#include <ssce.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Ninety-six entries, drawn with equal chance. They range from two letters to twelve, so the text
// mixes short words with long ones.
const char* const kWords[] = {
    "the",         "of",         "and",         "to",           "in",          "is",
    "that",        "for",        "it",          "as",           "was",         "with",
    "be",          "by",         "on",          "not",          "he",          "this",
    "are",         "or",         "his",         "from",         "at",          "which",
    "but",         "have",       "an",          "had",          "they",        "you",
    "were",        "their",      "one",         "all",          "we",          "can",
    "her",         "has",        "there",       "been",         "if",          "more",
    "when",        "will",       "would",       "who",          "so",          "no",
    "map",         "branch",     "topic",       "idea",         "project",     "meeting",
    "schedule",    "budget",     "customer",    "product",      "market",      "strategy",
    "research",    "analysis",   "report",      "summary",      "decision",    "question",
    "answer",      "picture",    "document",    "presentation", "planning",    "resource",
    "important",   "different",  "following",   "beautiful",    "knowledge",   "government",
    "development", "experience", "information", "relationship", "environment", "particular",
    "understand",  "everything", "themselves",  "necessary",    "committee",   "Monday",
    "London",      "English",    "colour",      "running",      "quickly",     "children"};

// Swaps two neighbouring letters after the first one, which stays in place: "the" gives i = 1 and
// becomes "teh". The result can be another real word, as "from" becomes "form" with i = 1, so the
// checker need not report every word changed here.
std::string Misspell(std::string word, std::mt19937& random)
{
    // Below three letters the modulus under this would be zero or wrap around, so "of" simply
    // becomes "ofx".
    if (word.size() < 3)
        return word + "x";
    const size_t i = 1 + random() % (word.size() - 2);
    std::swap(word[i], word[i + 1]);
    // Swapping equal letters changes nothing; a q goes between them instead, so "meeting" with i =
    // 1 becomes "mqeeting".
    if (word[i] == word[i + 1])
        word.insert(i, 1, 'q');
    return word;
}

struct Fixture
{
    // Builds the text even if the dictionary fails to open, so both benchmarks must look at ok
    // before they use the session.
    Fixture()
    {
        session = SSCE_OpenSession();
        const std::string main = std::string(SPELLER_LEX_DIR) + "/ssceam2.clx";
        ok = session > 0 && SSCE_OpenLex(session, main.c_str(), 0) >= 0;
        // The fixed seed gives the same text and the same misspelt words on every run, which keeps
        // timings comparable.
        std::mt19937 random(7);
        const size_t count = sizeof(kWords) / sizeof(kWords[0]);
        for (int i = 0; i < 100000; ++i) {
            std::string word = kWords[random() % count];
            if (random() % 50 == 0) { // 2 % misspelt
                word = Misspell(word, random);
                misspelt.push_back(word);
            }
            text += word;
            // Every twelfth word ends a sentence.
            text += (i % 12 == 11) ? ". " : " ";
        }
    }
    SSCE_S16 session = -1;
    bool ok = false;
    std::string text;
    std::vector<std::string> misspelt;
};

Fixture& TheFixture()
{
    // Built by whichever benchmark asks first, before its timed loop starts, and then shared by
    // both.
    static Fixture fixture;
    return fixture;
}

void CheckText(benchmark::State& state)
{
    Fixture& f = TheFixture();
    if (!f.ok) {
        state.SkipWithError("no American English dictionary installed");
        return;
    }
    size_t problems = 0;
    for (auto _ : state) {
        // Each pass starts again at the beginning of the text and resets the count, so the counter
        // reported below is that of one pass, not a sum.
        SSCE_S32 cursor = 0;
        char word[SSCE_MAX_WORD_SZ];
        problems = 0;
        for (;;) {
            const int result = SSCE_CheckString(f.session, f.text.c_str(), &cursor, word,
                                                sizeof(word), nullptr, 0);
            if (result == SSCE_END_OF_BLOCK_RSLT || result < 0)
                break;
            ++problems;
            // The engine leaves the cursor on the word it reports. Without this step the next call
            // would find the same word again and the loop would not end.
            cursor += static_cast<SSCE_S32>(strlen(word));
        }
        benchmark::DoNotOptimize(problems);
    }
    // The factor must match the number of words the fixture generates.
    state.SetItemsProcessed(state.iterations() * 100000);
    state.counters["problems"] = static_cast<double>(problems);
}
BENCHMARK(CheckText)->Unit(benchmark::kMillisecond);

void Suggest(benchmark::State& state)
{
    Fixture& f = TheFixture();
    if (!f.ok) {
        state.SkipWithError("no American English dictionary installed");
        return;
    }
    for (auto _ : state) {
        char buffer[16 * SSCE_MAX_WORD_SZ];
        SSCE_S16 scores[16];
        for (size_t i = 0; i < 1000; ++i) {
            // Wraps around if there are fewer than 1000 misspelt words.
            const std::string& word = f.misspelt[i % f.misspelt.size()];
            benchmark::DoNotOptimize(
                SSCE_Suggest(f.session, word.c_str(), 10, buffer, sizeof(buffer), scores, 16));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
// A single iteration already asks for suggestions 1000 times.
BENCHMARK(Suggest)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
