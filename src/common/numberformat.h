#pragma once

// How every number a person reads is written: on the pages' lists and dialogs, in
// the printed summary, the import's reports, the printed lists, the check's
// findings, the charts and the command line's messages. Polish rules: a decimal
// comma, thousands in groups of three separated by a non-breaking space (four-digit
// numbers too, unlike Qt's Polish locale), and a unit after a non-breaking space
// ("1 250 000,00 zł", "2,50 %"). Files read by programs (the XML file, CSV) keep
// their own plain forms and do not come here.

#include "db/money.h"

#include <QChar>
#include <QString>

namespace numbers {

// Between groups of thousands and between a number and its unit: a line never
// breaks inside a number. The PDF fonts (Liberation) draw it as a space, and text
// taken from the PDFs (pdftotext, copy and paste) has a plain space there.
inline constexpr QChar Space{0x00A0};

// A whole number: "1 234 567", "-12", "0".
QString count(qint64 value);
// An amount with two decimals, rounded half away from zero to the grosz: "1 234 567,89".
QString money(db::Money value);
// The same with its unit: "1 234 567,89 zł".
QString zloty(db::Money value);
// A number with `decimals` decimals (0..15), rounded half away from zero from its
// decimal form; a value that rounds to zero has no minus: "1 234,5", "0,00".
QString decimal(double value, int decimals);
// A value that is already a percentage, with `decimals` decimals and " %": "2,50 %".
QString percent(double value, int decimals = 2);
// `number` followed by its unit ("zł", "%", "szt."), a non-breaking space between.
QString withUnit(const QString &number, const QString &unit);
// "+" before the text of a positive change; other texts unchanged.
QString signedChange(const QString &text, bool positive);

} // namespace numbers
