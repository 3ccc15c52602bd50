#pragma once
// The Loopmark translator: one running written as a list of blank-separated
// values between braces becomes one I, one C and one B record, an S record
// per setup group and an E record of a leveling field file (.lvl).
//
// Rules a newcomer must not break:
//  - Tokens are numbered from 1 as the list gives them: 2 order and class,
//    4 date, 5 time, 6 temperature, 8 starting SSN, 9-11 rod and instrument
//    serials, 13-15 collimation, from 24 the setup groups (5 tokens, 8 when
//    token 29 holds a "." and the setups carry probe temperatures), then
//    "E_" and the end group; the last three are wind, sun and observer.
//  - The observer's number is asked; a table height of "0.00" is asked too.
//  - A failure names the raw file's line it stopped at ("Line 3: ..."): the
//    line of the token being read, of the list's last token when a token is
//    missing, of the brace or quote at fault.
//  - A token that is read but missing is a failure; nothing is written
//    unless the whole list translates (rawtranslate.h). ErrMsg otherwise
//    returns the instrument look-up's message with a complete field file.
#include <string>
#include <string_view>
#include <vector>

#include "platform/prompts.h"

// Translates `inputPath` into `lvlPath`; the listing `errListPath` is
// written empty. The observer questions go to `prompts` (a window passes
// Prompts()).
void TranslateLoopmark(std::string& inputPath, std::string& lvlPath, std::string& errListPath,
                       std::string& ErrMsg, PromptSink& prompts);

// Cuts `text` into tokens at blanks (runs of blanks give no empty tokens); a
// token that begins with a double quote reaches to the next one and keeps its
// blanks. A text beginning with a blank gives a first token beginning with
// it. Returns "" or, for a quote without its closing quote, the failure
// (`tokens` then holds the tokens before it).
std::string SplitQuotedTokens(std::string_view text, std::vector<std::string>& tokens);
