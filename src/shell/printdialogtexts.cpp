/*
 * Answers Qt's translation lookups for a few print-dialog option texts. A request matches only on
 * the exact context and English source text in a fixed table; anything else gets an empty string,
 * which Qt treats as "not translated here".
 */
#include "printdialogtexts.h"

#include <cstring>

namespace {

struct Text
{
    const char *english;
    const char *polish;
};

// The print dialog's options (context QPrintSettingsOutput) that qtbase_pl of Qt 6.4 lacks.
constexpr Text Missing[] = {
    {"Pages", "Wybrane strony"},
    {"Double Sided Printing", "Drukowanie dwustronne"},
    {"Off", "Wyłączone"},
    {"Long side binding", "Zszywanie wzdłuż dłuższej krawędzi"},
    {"Short side binding", "Zszywanie wzdłuż krótszej krawędzi"},
};

} // namespace

QString PrintDialogTexts::translate(const char *context, const char *sourceText, const char *, int) const
{
    // Null pointers are turned away before strcmp, which must not see them. The disambiguation and
    // plural count are ignored, so one Polish text serves every form.
    if (!context || !sourceText || std::strcmp(context, "QPrintSettingsOutput") != 0)
        return {};
    for (const Text &t : Missing) {
        if (std::strcmp(sourceText, t.english) == 0)
            return QString::fromUtf8(t.polish);
    }
    return {};
}
