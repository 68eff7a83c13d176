/*
 * Checks the number formatters against table-driven cases: money amounts held in ten-thousandths
 * of a zloty, whole counts across the full qint64 range, and doubles shown as decimals or
 * percents. Each data function fills rows with a value and the exact expected text. Its paired
 * slot fetches one row and compares every formatter that shares that text, adding the unit or sign
 * suffix itself. Groups are split by the non-breaking space, the decimal separator is a comma, and
 * ties round away from zero.
 */
#include "common/numberformat.h"

#include <QTest>

using db::Money;

namespace {

// The test tables write the non-breaking space as "_", so that a plain space in the
// output (or a narrow one) fails.
QString shown(const char *text)
{
    // Each underscore is swapped, so a row such as "1_234,00" expects exactly one numbers::Space
    // between the groups; a literal underscore can never be expected.
    return QString::fromUtf8(text).replace(u'_', numbers::Space);
}

// Builds an amount from its smallest stored units; the rows show ten thousand units per zloty, so
// 9995000 reads as 999,50.
Money ofUnits(qint64 u)
{
    return Money::fromUnits(u);
}

} // namespace

class TestNumberFormat : public QObject
{
    Q_OBJECT

private slots:
    void money_data()
    {
        QTest::addColumn<Money>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << Money() << shown("0,00");
        QTest::newRow("whole") << Money::fromWhole(120000) << shown("120_000,00");
        QTest::newRow("four digits grouped") << Money::fromWhole(1234) << shown("1_234,00");
        QTest::newRow("three digits") << ofUnits(9995000) << shown("999,50");
        QTest::newRow("millions") << ofUnits(589474255400) << shown("58_947_425,54");
        // 12350 units is 1,235, an exact tie at the grosz, which goes up to 1,24; one unit less,
        // 1,2349, goes down to 1,23.
        QTest::newRow("half a grosz up") << ofUnits(12350) << shown("1,24");
        QTest::newRow("below half down") << ofUnits(12349) << shown("1,23");
        QTest::newRow("negative half away") << ofUnits(-12350) << shown("-1,24");
        QTest::newRow("negative grouped") << ofUnits(-4720000000) << shown("-472_000,00");
        // -49 units is -0,0049; after rounding nothing is left, and a zero result carries no minus
        // sign.
        QTest::newRow("negative rounds to zero") << ofUnits(-49) << shown("0,00");
        QTest::newRow("negative six digits") << ofUnits(-1000000000) << shown("-100_000,00");
        // 99999999999999900 units is 9999999999999,99, the widest amount these rows expect, with
        // five groups before the comma.
        QTest::newRow("largest") << ofUnits(99999999999999900) << shown("9_999_999_999_999,99");
        // 9999999950 units is 999999,995, and the rounding carry adds a seventh digit and so a
        // third group.
        QTest::newRow("rounds up to a new group") << ofUnits(9999999950) << shown("1_000_000,00");
    }
    void money()
    {
        QFETCH(Money, value);
        QFETCH(QString, text);
        QCOMPARE(numbers::money(value), text);
        // zloty is the money text followed by a non-breaking space and the currency sign.
        QCOMPARE(numbers::zloty(value), text + shown("_zł"));
        // What the reader sees reads back as the amount to the grosz.
        QCOMPARE(Money::parse(text), value.rounded(2));
    }

    void count_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << shown("0");
        QTest::newRow("three digits") << qint64(999) << shown("999");
        QTest::newRow("four digits") << qint64(1234) << shown("1_234");
        QTest::newRow("seven digits") << qint64(1234567) << shown("1_234_567");
        QTest::newRow("negative") << qint64(-16) << shown("-16");
        QTest::newRow("negative grouped") << qint64(-123456) << shown("-123_456");
        // The smallest value has no positive counterpart in qint64, yet all nineteen digits must
        // still follow the minus.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << shown("9_223_372_036_854_775_807");
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << shown("-9_223_372_036_854_775_808");
    }
    void count()
    {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        QCOMPARE(numbers::count(value), text);
    }

    void decimalAndPercent_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("ratio") << 0.773 << 2 << shown("0,77");
        // 0.125 and 1234567.25 are exact in binary, so these rows are real ties that test rounding
        // away from zero, not representation error.
        QTest::newRow("ratio half up") << 0.125 << 2 << shown("0,13");
        QTest::newRow("ratio half away below zero") << -0.125 << 2 << shown("-0,13");
        QTest::newRow("zero") << 0.0 << 2 << shown("0,00");
        // -0.001 rounds to zero at two decimals and, as with money, shows no minus sign; -0.4 with
        // no decimals does the same.
        QTest::newRow("negative zero") << -0.001 << 2 << shown("0,00");
        QTest::newRow("whole percent") << 84.4 << 0 << shown("84");
        QTest::newRow("negative whole") << -0.4 << 0 << shown("0");
        QTest::newRow("large") << 1234567.25 << 1 << shown("1_234_567,3");
        QTest::newRow("negative large") << -9999999999999.99 << 2 << shown("-9_999_999_999_999,99");
        QTest::newRow("four digits") << 2500.0 << 2 << shown("2_500,00");
    }
    void decimalAndPercent()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        QCOMPARE(numbers::decimal(value, decimals), text);
        // percent appends a non-breaking space and a percent sign to the decimal text without
        // scaling the value: 84.4 reads 84 %.
        QCOMPARE(numbers::percent(value, decimals), text + shown("_%"));
    }

    void unitsAndSigns()
    {
        QCOMPARE(numbers::withUnit(numbers::count(1200), QStringLiteral("szt.")), shown("1_200_szt."));
        // With true a positive text gains a plus sign; with false, a negative or zero text comes
        // back as it was.
        QCOMPARE(numbers::signedChange(numbers::count(1200), true), shown("+1_200"));
        QCOMPARE(numbers::signedChange(numbers::count(-5), false), shown("-5"));
        QCOMPARE(numbers::signedChange(numbers::count(0), false), shown("0"));
    }
};

// Runs without a GUI application, since these tests create no widgets.
QTEST_GUILESS_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
