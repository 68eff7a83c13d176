#pragma once

#include <QTranslator>

// Polish for the few texts of Qt's print dialog that Qt's own Polish
// translations (qtbase_pl) leave in English: the page list and two-sided
// printing. Installed after them, it answers only for those texts.
class PrintDialogTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
};
