// The report file's schema: the file the program writes validates, documents that
// break the layout of the report fail with a message naming the element and the
// line, an invalid document never replaces the old file, and validate-xml says so
// on the command line.
#include "common/fileerror.h"
#include "reports/xmlreport.h"
#include "reports/xmlschema.h"
#include "support/cli.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Opens without the Text flag, so the bytes come back unchanged and the golden file's CRLF line
// ends survive; the patterns below spell them as \r\n. Any read failure ends the whole test run
// through qFatal instead of returning an empty array.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return f.readAll();
}

// WriteOnly truncates an existing file. A failed open or a short write ends the run through
// qFatal, so a test never goes on with half-written input.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// TERVALA_GOLDEN_DIR must be a string-literal macro from the build, because it is pasted next to
// the file name at compile time.
QString goldenPath()
{
    return QStringLiteral(TERVALA_GOLDEN_DIR "/plik_small.xml");
}

// The golden file with the first occurrence of `from` replaced by `to`.
QByteArray goldenWith(const QByteArray &from, const QByteArray &to)
{
    // Only the first match is replaced. If the pattern is absent, the run stops instead of quietly
    // testing an unmodified, valid document. For example, "typ=\"typ male\"" changes only the
    // first category that carries that typ.
    QByteArray doc = readFile(goldenPath());
    const qsizetype at = doc.indexOf(from);
    if (at < 0)
        qFatal("the golden file has no %s", from.constData());
    return doc.replace(at, from.size(), to);
}

// Turns errors into plain strings so that a failing QCOMPARE prints every message. An empty list
// means the document validated.
QStringList texts(const QList<reports::SchemaError> &errors)
{
    QStringList out;
    for (const reports::SchemaError &e : errors)
        out << e.text();
    return out;
}

} // namespace

// Each slot is a Qt Test case. Those with a _data twin run once per row added there, under the
// row's name.
class TestXmlSchema : public QObject
{
    Q_OBJECT

private slots:
    // The schema the program carries is the one the source tree keeps for installing.
    void shippedSchemaIsTheSourceFile()
    {
        // The comparison is byte for byte, so even a whitespace or line-end difference between the
        // embedded schema and the installed file fails.
        QCOMPARE(reports::reportSchema(), readFile(QStringLiteral(TERVALA_SOURCE_DIR "/data/tervala-report.xsd")));
    }

    // Comparing against an empty list, not just checking emptiness, shows any unexpected error
    // text in the failure output.
    void goldenFileValidates() { QCOMPARE(texts(reports::validateReportXml(readFile(goldenPath()))), QStringList()); }

    // Each row pairs a document with the exact text of the first error expected. Line numbers in
    // the messages count the lines of the modified document, so a replacement that adds or removes
    // CRLFs shifts them.
    void brokenDocumentsFail_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("first");

        // The missing child is reported against its enclosing kategoria element and that element's
        // line, not the place where wartosc should have stood.
        QTest::newRow("missing element") << goldenWith("<wartosc>1500.00</wartosc>\r\n", "")
                                         << "wiersz 8, element „kategoria”: brakuje elementu; oczekiwano: wartosc";
        // With the whole header block gone, the error lands on dane_zbiorcze, the element that now
        // stands where naglowek was expected.
        QTest::newRow("missing block") << goldenWith(
            "<naglowek>\r\n<poczatek_okresu_sprawozdawczego>2013-01-01</poczatek_okresu_sprawozdawczego>"
            "\r\n<koniec_okresu_sprawozdawczego>2013-06-30</koniec_okresu_sprawozdawczego>\r\n"
            "</naglowek>\r\n",
            "") << "wiersz 3, element „dane_zbiorcze”: element w złym miejscu; oczekiwano: naglowek";
        QTest::newRow("wrong order") << goldenWith("<ilosc>12</ilosc>\r\n<wartosc>1500.00</wartosc>",
                                                   "<wartosc>1500.00</wartosc>\r\n<ilosc>12</ilosc>")
                                     << "wiersz 9, element „wartosc”: element w złym miejscu; oczekiwano: ilosc";
        // The golden file already has every category the schema allows, so an extra one before
        // </dane_zbiorcze> is surplus, reported at its own line.
        QTest::newRow("one category too many")
            << goldenWith("</dane_zbiorcze>",
                          "<kategoria typ=\"typ mikro\">\r\n<ilosc>1</ilosc>\r\n<wartosc>1.00</wartosc>\r\n"
                          "</kategoria>\r\n</dane_zbiorcze>")
            << "wiersz 136, element „kategoria”: element nadmiarowy: w tym miejscu nie może już stać żaden element";
        // An amount needs a decimal point and no trailing zeros; a whole amount is written with
        // .00.
        QTest::newRow("decimal comma") << goldenWith("<wartosc>1500.5</wartosc>", "<wartosc>1500,5</wartosc>")
                                       << "wiersz 14, element „wartosc”: wartość „1500,5” nie ma wymaganej postaci: "
                                          "kwota z kropką dziesiętną, bez zer na końcu, kwota całkowita z „.00”, "
                                          "np. 1500.00, 1500.5, -20.00";
        QTest::newRow("whole amount without .00")
            << goldenWith("<zmiana_wartosc>-20.00</zmiana_wartosc>", "<zmiana_wartosc>-20</zmiana_wartosc>")
            << "wiersz 167, element „zmiana_wartosc”: wartość „-20” nie ma wymaganej postaci: kwota z kropką "
               "dziesiętną, bez zer na końcu, kwota całkowita z „.00”, np. 1500.00, 1500.5, -20.00";
        // Counts accept only integers or empty text, so 12.00 fails even though the amount rule
        // would accept it.
        QTest::newRow("count with decimals") << goldenWith("<ilosc>12</ilosc>", "<ilosc>12.00</ilosc>")
                                             << "wiersz 9, element „ilosc”: wartość „12.00” nie ma wymaganej postaci: "
                                                "liczba całkowita albo pusty tekst";
        QTest::newRow("rate with comma") << goldenWith("<procent>2.5</procent>", "<procent>2,5</procent>")
                                         << "wiersz 163, element „procent”: wartość „2,5” nie ma wymaganej postaci: "
                                            "liczba z kropką dziesiętną, liczba całkowita z „.00”, np. 2.5, 3.00";
        QTest::newRow("date") << goldenWith(">2013-06-30<", ">30.06.2013<")
                              << "wiersz 5, element „koniec_okresu_sprawozdawczego”: wartość „30.06.2013” nie ma "
                                 "wymaganej postaci: data RRRR-MM-DD";
        QTest::newRow("unknown typ") << goldenWith("typ=\"typ male\"", "typ=\"typ duze\"")
                                     << "wiersz 12, element „kategoria”: atrybut „typ”: wartość „typ duze” jest "
                                        "niedozwolona";
        // The golden file already has a category typ mikro, so renaming typ male to it makes a
        // duplicate. The schema allows the value, but the uniqueness rule rejects it.
        QTest::newRow("typ twice") << goldenWith("typ=\"typ male\"", "typ=\"typ mikro\"")
                                   << "wiersz 12, element „kategoria”: typ „typ mikro” występuje więcej niż raz";
        QTest::newRow("typ missing") << goldenWith(" typ=\"typ male\"", "")
                                     << "wiersz 12, element „kategoria”: brak wymaganego atrybutu „typ”";
        QTest::newRow("another attribute") << goldenWith("<naglowek>", "<naglowek id=\"1\">")
                                           << "wiersz 3, element „naglowek”: niedozwolony atrybut „id”";
        QTest::newRow("yes/no answer") << goldenWith("<wartosc>true</wartosc>", "<wartosc>Tak</wartosc>")
                                       << "wiersz 201, element „wartosc”: wartość „Tak” jest niedozwolona; "
                                          "dozwolone: true, false, nie_dotyczy";
        // A container mixed with text is refused even though every child element is still in
        // place.
        QTest::newRow("text in a container") << goldenWith("<naglowek>", "<naglowek>tekst")
                                             << "wiersz 3, element „naglowek”: element może zawierać tylko inne "
                                                "elementy, nie tekst";
        // A literal document, not the golden file, so the root-name check is the only fault.
        QTest::newRow("another root") << QByteArray("<?xml version=\"1.0\"?>\r\n<raport/>\r\n")
                                      << "wiersz 2, element „raport”: element główny pliku musi się nazywać "
                                         "„sprawozdanie”";
        // libxml2's own English only as the last line, after the Polish cause.
        QTest::newRow("not XML") << goldenWith("</naglowek>", "</naglowe>")
                                 << "wiersz 6: to nie jest poprawny dokument XML\rSzczegóły: Opening and ending tag "
                                    "mismatch: naglowek line 3 and naglowe";
        QTest::newRow("empty") << QByteArray() << "wiersz 1: plik jest pusty\rSzczegóły: Document is empty";
        const QByteArray entities = "<?xml version=\"1.0\"?>\r\n<!DOCTYPE sprawozdanie [\r\n"
                                    "<!ENTITY a \"&b;&b;\">\r\n<!ENTITY b \"&a;&a;\">\r\n]>\r\n"
                                    "<sprawozdanie>&a;</sprawozdanie>\r\n";
        QTest::newRow("entity loop") << entities
                                     << "wiersz 6: to nie jest poprawny dokument XML: jego encje odwołują się do siebie "
                                        "nawzajem bez końca\rSzczegóły: Detected an entity reference loop";
        // The DOCTYPE is put on the same line as <sprawozdanie>, so line numbers stay those of the
        // golden file. Only the start date's year becomes the &x; reference.
        QTest::newRow("entity reference")
            << goldenWith("<sprawozdanie>", "<!DOCTYPE sprawozdanie [<!ENTITY x \"2013\">]><sprawozdanie>")
                   .replace("2013-01-01</poczatek", "&x;-01-01</poczatek")
            << "wiersz 4, element „poczatek_okresu_sprawozdawczego”: dokument zawiera odwołanie do encji (&nazwa;), a "
               "plik sprawozdania nie może ich zawierać\rSzczegóły: Internal error: xmlSchemaVDocWalk, there is at "
               "least one entity reference in the node-tree currently being validated. Processing of entities with "
               "this XML Schema processor is not supported (yet). Please substitute entities before validation.";
    }

    // Only the first error is checked; a broken document may produce more after it.
    void brokenDocumentsFail()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, first);
        const QList<reports::SchemaError> errors = reports::validateReportXml(document);
        QVERIFY(!errors.isEmpty());
        QCOMPARE(errors.first().text(), first);
    }

    // The nie_dotyczy answer, an empty count and a component without a value are
    // all part of the format.
    void edgesOfTheFormatValidate_data()
    {
        // Each row is a valid variant that must produce no errors at all.
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("empty count") << goldenWith("<ilosc>12</ilosc>", "<ilosc></ilosc>");
        QTest::newRow("empty period of repayment")
            << goldenWith("<zg_max_okres_splaty_mies>60<", "<zg_max_okres_splaty_mies><");
        // Four decimal places and a negative sign are both accepted, provided the amount does not
        // end in zero.
        QTest::newRow("four decimals") << goldenWith("<wartosc>1500.5<", "<wartosc>1500.0005<");
        QTest::newRow("negative amount") << goldenWith("<wartosc>1500.5<", "<wartosc>-0.5<");
        QTest::newRow("small rate") << goldenWith("<procent>2.5<", "<procent>0.000001<");
        // The source's opening tag becomes an empty comment, then its two children and closing tag
        // are removed, leaving no source entries.
        QTest::newRow("no sources, no components")
            << goldenWith("<zrodlo_kapitalu_pozyczkowego>", "<!-- -->")
                   .replace(QByteArray("<opis>Dotacja UE</opis>\r\n<wartosc>10000.00</wartosc>\r\n"
                                       "</zrodlo_kapitalu_pozyczkowego>"),
                            QByteArray());
    }

    // Uses texts() against an empty list so that any refused edge case shows its message.
    void edgesOfTheFormatValidate()
    {
        QFETCH(QByteArray, document);
        QCOMPARE(texts(reports::validateReportXml(document)), QStringList());
    }

    // Every error is listed, one per element and line.
    void everyErrorIsListed()
    {
        QByteArray doc = goldenWith("<wartosc>1500.5</wartosc>", "<wartosc>x</wartosc>");
        doc.replace("typ=\"typ srednie\"", "typ=\"typ\"");
        QCOMPARE(texts(reports::validateReportXml(doc)),
                 (QStringList{"wiersz 14, element „wartosc”: wartość „x” nie ma wymaganej postaci: kwota z kropką "
                              "dziesiętną, bez zer na końcu, kwota całkowita z „.00”, np. 1500.00, 1500.5, -20.00",
                              "wiersz 16, element „kategoria”: atrybut „typ”: wartość „typ” jest niedozwolona"}));
    }

    // A document the schema refuses is not written: the old file stays, and the
    // message names the file, the element and the line.
    void invalidDocumentIsNotWritten()
    {
        // The directory and everything in it are removed when dir goes out of scope.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plik.xml"));
        // Content the test can recognise later, proving the old file survived the refused save.
        writeFile(path, "<stary plik/>");
        QString message;
        // SaveXmlFile is expected to throw FileError. If it does not, message stays empty and the
        // comparison below fails.
        try {
            reports::SaveXmlFile(path, goldenWith("<ilosc>12</ilosc>", "<ilosc>dwanaście</ilosc>"));
        } catch (const FileError &e) {
            message = e.message();
        }
        // The message wraps the first schema error in parentheses after the native-separator path.
        QCOMPARE(message, QStringLiteral("Nie zapisano pliku XML \"%1\": dokument nie jest zgodny ze schematem pliku "
                                         "sprawozdania (wiersz 9, element „ilosc”: wartość „dwanaście” nie ma "
                                         "wymaganej postaci: liczba całkowita albo pusty tekst). Poprzedni plik "
                                         "pozostał bez zmian.")
                              .arg(QDir::toNativeSeparators(path)));
        QCOMPARE(readFile(path), QByteArray("<stary plik/>"));
        // Only plik.xml is in the directory, so the refused save left no temporary or partial file
        // behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"plik.xml"});

        // A valid document then replaces the old content byte for byte, so the refusal above is
        // not a general write failure.
        reports::SaveXmlFile(path, readFile(goldenPath()));
        QCOMPARE(readFile(path), readFile(goldenPath()));
    }

    // Exit status tells the cases apart: 0 for valid, 1 for a schema failure, 2 for a usage or
    // read error. Results go to out, usage and read errors to err.
    void validateXmlCommand()
    {
        QTemporaryDir dir;
        const QString broken = dir.filePath(QStringLiteral("zly.xml"));
        writeFile(broken, goldenWith("typ=\"typ male\"", "typ=\"typ duze\""));

        CliResult r = runTervala({QStringLiteral("validate-xml"), goldenPath()});
        QCOMPARE(r.status, 0);
        // The program names files with the system's separators.
        QCOMPARE(r.out, QDir::toNativeSeparators(goldenPath()) + QStringLiteral(": zgodny ze schematem\n"));

        r = runTervala({QStringLiteral("validate-xml"), broken});
        QCOMPARE(r.status, 1);
        // After the verdict line, each error is printed on its own line, prefixed with the same
        // path.
        QCOMPARE(r.out, QStringLiteral("%1: niezgodny ze schematem\n%1: wiersz 12, element „kategoria”: atrybut "
                                       "„typ”: wartość „typ duze” jest niedozwolona\n")
                            .arg(QDir::toNativeSeparators(broken)));

        // A missing path argument is a usage error, status 2, not a validation result.
        r = runTervala({QStringLiteral("validate-xml")});
        QCOMPARE(r.status, 2);
        QVERIFY(r.err.startsWith(QStringLiteral("validate-xml wymaga jednej ścieżki pliku XML.")));
        // An unreadable file also gives status 2, so it cannot be mistaken for a schema failure.
        r = runTervala({QStringLiteral("validate-xml"), dir.filePath(QStringLiteral("brak.xml"))});
        QCOMPARE(r.status, 2);
        QVERIFY(r.err.startsWith(QStringLiteral("Nie można odczytać pliku ")));
    }
};

// Builds main around a non-GUI application object. The .moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestXmlSchema)
#include "tst_xmlschema.moc"
