#pragma once

// The spelling engine: sessions that check 8-bit (UTF-8) text against main lexicons (Hunspell
// dictionaries named by ".clx" descriptor files) and user lexicons (plain text files or
// temporary ones in memory). Session ids, lexicon ids and most results are 16-bit; negative
// values are failures. Only one thread may use the engine at a time.

#include <stdint.h>

#pragma GCC visibility push(default)

#ifdef __cplusplus
extern "C" {
#endif

typedef int16_t SSCE_S16;
typedef int32_t SSCE_S32;
typedef uint32_t SSCE_U32;
typedef char SSCE_CHAR;

// Failures.
#define SSCE_BUSY_ERR (-1)
#define SSCE_FILE_NOT_FOUND_ERR (-2)
#define SSCE_INVALID_LEX_ERR (-3)
#define SSCE_INVALID_SESSION_ERR (-4)
#define SSCE_INVALID_ARG_ERR (-5)
#define SSCE_BUFFER_TOO_SMALL_ERR (-6)
#define SSCE_FILE_WRITE_ERR (-7)
#define SSCE_WORD_NOT_FOUND_ERR (-8)
#define SSCE_TOO_MANY_ERR (-9)

// SSCE_CheckString results: bits 0 to 5 mark a problem.
#define SSCE_OK_RSLT 0
#define SSCE_MISSPELLED_WORD_RSLT 1
#define SSCE_AUTO_CHANGE_WORD_RSLT 2
#define SSCE_CONDITIONALLY_CHANGE_WORD_RSLT 4
#define SSCE_UNCAPPED_WORD_RSLT 8
#define SSCE_CAPITALISATION_RSLT 9 // SSCE_MISSPELLED_WORD_RSLT | SSCE_UNCAPPED_WORD_RSLT
#define SSCE_END_OF_BLOCK_RSLT 64
#define SSCE_DOUBLED_WORD_RSLT 128
#define SSCE_PROBLEM_MASK 63

// Options, one value per session.
#define SSCE_IGNORE_MIXED_DIGITS_OPT 4
#define SSCE_IGNORE_ALL_CAPS_WORD_OPT 8
#define SSCE_CASE_SENSITIVE_OPT 512
#define SSCE_LANG_OPT_1024 1024
#define SSCE_LANG_OPT_2048 2048
#define SSCE_LANG_OPT_4096 4096
#define SSCE_SUGGEST_PHONETIC_OPT 16384
#define SSCE_SUGGEST_TYPOGRAPHICAL_OPT 32768
#define SSCE_IGNORE_DOMAIN_NAMES_OPT 262144
#define SSCE_LANG_OPT_524288 524288

// Lexicon actions.
#define SSCE_IGNORE_ACTION 'i'
#define SSCE_AUTO_CHANGE_ACTION 'a'
#define SSCE_AUTO_CHANGE_PRESERVE_CASE_ACTION 'A'

#define SSCE_ANY_LANG 30840 // a language-independent lexicon
#define SSCE_MAX_WORD_LEN 80
#define SSCE_MAX_WORD_SZ 81

/// Remembered only; the engine keeps no settings of its own.
SSCE_S16 SSCE_SetRegTreeName(const SSCE_CHAR* regTreeName);

/// 0 when the folder exists and was taken.
SSCE_S16 SSCE_SetMainLexPath(const SSCE_CHAR* path);
SSCE_S16 SSCE_SetUserLexPath(const SSCE_CHAR* path);
/// Copy the folder into path (zero-terminated, cut to size); 0, or a failure.
SSCE_S16 SSCE_GetMainLexPath(SSCE_CHAR* path, SSCE_S32 size);
SSCE_S16 SSCE_GetUserLexPath(SSCE_CHAR* path, SSCE_S32 size);
/// The names of the main folder's lexicon files, separated by commas.
SSCE_S16 SSCE_GetMainLexFiles(SSCE_CHAR* files, SSCE_S32 size);

/// A new session id (1 upwards), or a failure. Session 0 is never opened: it only keeps options.
SSCE_S16 SSCE_OpenSession(void);
SSCE_S16 SSCE_CloseSession(SSCE_S16 sid);

/// Opens a lexicon file in the session: a ".clx" file names a Hunspell dictionary, any other file
/// is a user lexicon of text lines ("word" to ignore, or "word<TAB>action<TAB>other word").
/// Returns the lexicon id, or SSCE_FILE_NOT_FOUND_ERR / SSCE_INVALID_LEX_ERR.
SSCE_S16 SSCE_OpenLex(SSCE_S16 sid, const SSCE_CHAR* fileName, SSCE_S32 memBudget);
/// Creates an empty user lexicon: in a file (emptied when it exists) or, without a file, in
/// memory for the language SSCE_ANY_LANG.
SSCE_S16 SSCE_CreateLex(SSCE_S16 sid, const SSCE_CHAR* fileName, SSCE_S16 lang);
SSCE_S16 SSCE_CloseLex(SSCE_S16 sid, SSCE_S16 lexId);

/// Adds or replaces an entry of a user lexicon; a file lexicon is rewritten at once (a failed
/// write keeps the previous file and returns SSCE_FILE_WRITE_ERR).
SSCE_S16 SSCE_AddToLex(SSCE_S16 sid, SSCE_S16 lexId, const SSCE_CHAR* word, SSCE_S16 action,
                       const SSCE_CHAR* otherWord);
SSCE_S16 SSCE_DelFromLex(SSCE_S16 sid, SSCE_S16 lexId, const SSCE_CHAR* word);
/// The size of the buffer SSCE_GetLex needs, the lexicon's format (0 text, 1 main) and language.
SSCE_S16 SSCE_GetLexInfo(SSCE_S16 sid, SSCE_S16 lexId, SSCE_S32* size, SSCE_S16* format,
                         SSCE_S16* lang);
/// Entries "word<TAB><action><other word>", each ended by a zero byte, the list by an empty one.
/// Returns the bytes written, or SSCE_BUFFER_TOO_SMALL_ERR. Main lexicons have no entries.
SSCE_S32 SSCE_GetLex(SSCE_S16 sid, SSCE_S16 lexId, SSCE_CHAR* lexBfr, SSCE_S32 lexBfrSz);

/// Checks str from *cursor on and stops at the first problem: *cursor becomes the offset of the
/// word reported, errWord receives it and otherWord the replacement of an auto-change or the
/// right capitalisation. SSCE_END_OF_BLOCK_RSLT (cursor at the end) when nothing is left.
SSCE_S16 SSCE_CheckString(SSCE_S16 sid, const SSCE_CHAR* str, SSCE_S32* cursor, SSCE_CHAR* errWord,
                          SSCE_S16 errWordSz, SSCE_CHAR* otherWord, SSCE_S16 otherWordSz);
/// Suggestions best first, each ended by a zero byte, with scores of 0 to 100; returns their
/// count. A greater depth searches further.
SSCE_S16 SSCE_Suggest(SSCE_S16 sid, const SSCE_CHAR* word, SSCE_S16 depth, SSCE_CHAR* suggBfr,
                      SSCE_S32 suggBfrSz, SSCE_S16* scores, SSCE_S16 scoreSz);
SSCE_S16 SSCE_GetMinSuggestDepth(void);

/// Offset of the word at or after cursor, its text in word; SSCE_WORD_NOT_FOUND_ERR when none.
SSCE_S32 SSCE_GetStringWord(SSCE_S16 sid, const SSCE_CHAR* str, SSCE_S32 cursor, SSCE_CHAR* word,
                            SSCE_S16 wordSz);
/// Removes the word at or after cursor with the spaces before it (after it at the start of the
/// text) from str in place; delText receives what was removed. Returns the new cursor.
SSCE_S32 SSCE_DelStringWord(SSCE_S16 sid, SSCE_CHAR* str, SSCE_S32 cursor, SSCE_CHAR* delText,
                            SSCE_S32 delTextSz);
/// Deletes numChars bytes at cursor, in place; 0, or a failure.
SSCE_S32 SSCE_DelStringText(SSCE_S16 sid, SSCE_CHAR* str, SSCE_S32 cursor, SSCE_S32 numChars);
/// Inserts text at cursor in str, whose buffer holds strSz bytes; 0, or a failure.
SSCE_S32 SSCE_InsertStringText(SSCE_S16 sid, SSCE_CHAR* str, SSCE_S32 strSz, SSCE_S32 cursor,
                               const SSCE_CHAR* text);

/// Sets an option of a session (session 0 works without one open); returns its previous value.
SSCE_U32 SSCE_SetOption(SSCE_S16 sid, SSCE_U32 opt, SSCE_U32 val);
SSCE_U32 SSCE_GetOption(SSCE_S16 sid, SSCE_U32 opt);

/// One switch for the whole engine: auto-change entries ("a") apply only while it is on.
void SSCE_SetAutoCorrect(SSCE_S16 autoCorrect);
SSCE_S16 SSCE_GetAutoCorrect(void);

#ifdef __cplusplus
}
#endif

#pragma GCC visibility pop
