#pragma once

#include <speller_export.h>

#include <cstdint>

/// One spelling language: what the engine needs to open its dictionary, and how it is named.
struct SpellLanguage
{
    char code[3];          // stored in the settings and used in file names
    char nameKey[41];      // unused; kept with the record
    char displayName[61];  // shown in the language lists
    char lexiconFiles[81]; // comma-separated, relative to the main lexicon folder
    char mainLexicon[500]; // its presence decides whether the language is offered
    int16_t engineLanguageId;
    int16_t option2048;
    int16_t option4096;
    int16_t option524288;
    int16_t charsetPart; // unused; kept with the record
    int16_t option1024;
};

constexpr int SPELL_LANGUAGE_COUNT = 55;

/// The languages by index; -1 elsewhere means the manager's default language.
extern SPELLER_EXPORT const SpellLanguage g_SpellLanguages[SPELL_LANGUAGE_COUNT];
