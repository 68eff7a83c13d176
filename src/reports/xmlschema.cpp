/*
 * Validates a report document held in memory against the XSD carried in the program's resources,
 * using libxml2, and turns each libxml2 finding into a SchemaError with a Polish explanation. The
 * schema is parsed on the first validation and then shared, read-only, by every validation
 * context; a second table, built lazily from the same XSD text, maps each pattern to its simple
 * type. validateReportXml parses the bytes first; a document that is not well-formed yields one
 * error, built from the parser's last recorded error. Otherwise each validation error goes through
 * collectValidationError, which finds the element and attribute, asks explain for the Polish text
 * and merges errors on the same line and element.
 */
#include "xmlschema.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <memory>
#include <stdexcept>

namespace reports {

namespace {

// libxml2 reports through callbacks; nothing goes to standard error.
void ignoreError(void *, xmlErrorPtr) {}

// The report schema, parsed once for the whole run; validation contexts only read it.
class ParsedSchema
{
public:
    ParsedSchema()
    {
        // Sets up libxml2's globals before any parser context is created.
        xmlInitParser();
        const QByteArray xsd = reportSchema();
        // A null parser context leaves m_schema null, so the check below throws.
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewMemParserCtxt(xsd.constData(), int(xsd.size()));
        if (parser) {
            // Errors in the schema itself go to ignoreError instead of being printed.
            xmlSchemaSetParserStructuredErrors(parser, ignoreError, nullptr);
            m_schema = xmlSchemaParse(parser);
            xmlSchemaFreeParserCtxt(parser);
        }
        // Throwing here leaves parsedSchema's static uninitialised, so by C++ rules the next call
        // tries the construction again.
        if (!m_schema)
            throw std::logic_error("the report schema compiled into the program does not parse");
    }
    // Only runs for a fully constructed object, whose constructor has already made m_schema
    // non-null.
    ~ParsedSchema() { xmlSchemaFree(m_schema); }
    // Copying is deleted because two copies would both free the same schema.
    ParsedSchema(const ParsedSchema &) = delete;
    ParsedSchema &operator=(const ParsedSchema &) = delete;

    xmlSchemaPtr get() const { return m_schema; }

private:
    xmlSchemaPtr m_schema = nullptr;
};

const ParsedSchema &parsedSchema()
{
    // A function-local static is built on the first call, with initialisation that C++ makes
    // thread-safe, and lives for the rest of the run.
    static const ParsedSchema schema;
    return schema;
}

QString fromXml(const xmlChar *text)
{
    // libxml2 text is UTF-8; a null pointer gives the null QString.
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

// libxml2's own text as one line: trimmed, and without the second full stop some
// of its internal errors end with.
QString libxmlText(const QString &message)
{
    QString text = message.trimmed();
    // Only one full stop is removed: a message ending in "x.." becomes "x.".
    if (text.endsWith(QStringLiteral("..")))
        text.chop(1);
    return text;
}

// The simple type of each pattern of the schema: libxml2 names only the pattern
// when a value breaks one.
const QHash<QString, QString> &typeOfPattern()
{
    // Every pattern element is assigned to the name of the nearest preceding simpleType start tag;
    // a simpleType without a name attribute resets that name to empty, so its patterns map to "".
    static const QHash<QString, QString> types = [] {
        QHash<QString, QString> out;
        QXmlStreamReader xsd(reportSchema());
        QString type;
        while (!xsd.atEnd()) {
            if (xsd.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xsd.name() == u"simpleType")
                type = xsd.attributes().value(QStringLiteral("name")).toString();
            else if (xsd.name() == u"pattern")
                out.insert(xsd.attributes().value(QStringLiteral("value")).toString(), type);
        }
        // If two patterns share a value, QHash::insert keeps the type of the later one.
        return out;
    }();
    return types;
}

QString quoted(const QString &text)
{
    // Wraps the text in Polish quotation marks „…”.
    return QStringLiteral("„%1”").arg(text);
}

// The first capture of `pattern` in libxml2's own (English) message.
QString captured(const QString &message, const QString &pattern)
{
    // The expression is compiled on every call; without a match the result is the empty string.
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(message);
    return m.hasMatch() ? m.captured(1) : QString();
}

// A message that contains this phrase names a format; collectValidationError prefers such messages
// when it merges errors.
const QString FormatNamed = QStringLiteral(" nie ma wymaganej postaci: ");

// How a value of each of the schema's simple types is written.
QString formatOf(const QString &type)
{
    // Keys are the schema's simple-type names; any other type gives the empty string, which makes
    // explain fall back to the allowed-values message.
    if (type == u"kwota")
        return QStringLiteral("kwota z kropką dziesiętną, bez zer na końcu, kwota całkowita z „.00”, np. 1500.00, "
                              "1500.5, -20.00");
    if (type == u"kwota_skladnika")
        return QStringLiteral("kwota z kropką dziesiętną, np. 1500.00 lub 1500.5, albo „.00”, gdy brak wartości");
    if (type == u"liczba_dziesietna")
        return QStringLiteral("liczba z kropką dziesiętną, liczba całkowita z „.00”, np. 2.5, 3.00");
    if (type == u"liczba_calkowita_lub_pusta")
        return QStringLiteral("liczba całkowita albo pusty tekst");
    if (type == u"dzien")
        return QStringLiteral("data RRRR-MM-DD");
    return QString();
}

const QString NotConforming = QStringLiteral("niezgodność ze schematem");
const QString EntityReference =
    QStringLiteral("dokument zawiera odwołanie do encji (&nazwa;), a plik sprawozdania nie może ich zawierać");

// A Polish explanation of one validation error; a general one where no better one is known.
QString explain(const xmlError &error, const QString &attribute)
{
    const QString raw = fromXml(reinterpret_cast<const xmlChar *>(error.message)).trimmed();
    // Both "Expected is ( a, b )" and "Expected is one of ( a, b )" give "a, b".
    const QString expected = captured(raw, QStringLiteral("Expected is (?:one of )?\\( (.*) \\)"));
    const QString expectedText = expected.isEmpty() ? QString() : QStringLiteral("; oczekiwano: ") + expected;
    // The value is the quoted text after "The value ", or after the first ": ", and before " is
    // not".
    const QString value = captured(raw, QStringLiteral("(?:The value |^.*?: )'(.*)' is not"));
    switch (error.code) {
    case XML_SCHEMAV_ELEMENT_CONTENT:
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_4:
        // A content error is a missing child when libxml2 says so; with no expected list it is a
        // surplus element; otherwise it is an element in the wrong place.
        if (raw.contains(QStringLiteral("Missing child")))
            return QStringLiteral("brakuje elementu") + expectedText;
        if (expected.isEmpty())
            return QStringLiteral("element nadmiarowy: w tym miejscu nie może już stać żaden element");
        return QStringLiteral("element w złym miejscu") + expectedText;
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_4:
        return QStringLiteral("brak wymaganego atrybutu ") + quoted(captured(raw, QStringLiteral("attribute '(.*)'")));
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_3_2_1:
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_3_2_2:
        // The attribute comes from the error's node or, failing that, from the message text, so it
        // can be empty.
        return QStringLiteral("niedozwolony atrybut ") + quoted(attribute);
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_1:
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_3:
        return QStringLiteral("element może zawierać tylko inne elementy, nie tekst");
    case XML_SCHEMAV_CVC_ELT_1:
        return QStringLiteral("element główny pliku musi się nazywać „sprawozdanie”");
    case XML_SCHEMAV_CVC_IDC:
        // The duplicated key value is taken from libxml2's "key-sequence ['…']".
        return QStringLiteral("typ %1 występuje więcej niż raz")
            .arg(quoted(captured(raw, QStringLiteral("key-sequence \\['(.*)'\\]"))));
    case XML_SCHEMAV_CVC_ENUMERATION_VALID:
    case XML_SCHEMAV_CVC_PATTERN_VALID:
    case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_1:
    case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_2:
    case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_3:
    case XML_SCHEMAV_CVC_ATTRIBUTE_3:
    case XML_SCHEMAV_CVC_TYPE_3_1_2:
    case XML_SCHEMAV_CVC_FACET_VALID: {
        const QString subject = attribute.isEmpty() ? QStringLiteral("wartość ")
                                                    : QStringLiteral("atrybut %1: wartość ").arg(quoted(attribute));
        // The type is taken from the message where libxml2 names it; otherwise it is found by
        // looking up the broken pattern in typeOfPattern.
        QString type = captured(raw, QStringLiteral("type '([^']*)'"));
        if (type.isEmpty())
            type = typeOfPattern().value(captured(raw, QStringLiteral("pattern '(.*)'")));
        const QString format = formatOf(type);
        if (!format.isEmpty())
            return subject + quoted(value) + FormatNamed + format;
        QString allowed = captured(raw, QStringLiteral("set \\{(.*)\\}"));
        // A short list of allowed values helps; the 32 category types would not.
        if (!allowed.isEmpty() && allowed.count(u',') < 4)
            return subject + quoted(value) + QStringLiteral(" jest niedozwolona; dozwolone: ") + allowed.remove(u'\'');
        return subject + quoted(value) + QStringLiteral(" jest niedozwolona");
    }
    default:
        // libxml2 validates no entity references (&name;): it stops with an internal error.
        if (raw.contains(QStringLiteral("entity reference")))
            return EntityReference;
        return NotConforming;
    }
}

// Why a document could not be read as XML, in Polish, by libxml2's error code.
QString parseFailure(const xmlError *error)
{
    // Each specific case adds to this general text; an empty document gets a message of its own
    // instead.
    QString notXml = QStringLiteral("to nie jest poprawny dokument XML");
    // A null error means the parser recorded none.
    if (!error)
        return notXml;
    switch (error->code) {
    case XML_ERR_ENTITY_LOOP:
        return notXml + QStringLiteral(": jego encje odwołują się do siebie nawzajem bez końca");
    case XML_ERR_UNDECLARED_ENTITY:
    case XML_WAR_UNDECLARED_ENTITY:
        return notXml + QStringLiteral(": używa encji, której nigdzie nie zadeklarowano");
    case XML_IO_LOAD_ERROR:
    case XML_IO_NETWORK_ATTEMPT:
    case XML_ERR_EXT_ENTITY_STANDALONE:
        return notXml + QStringLiteral(": odwołuje się do innego pliku, a plik sprawozdania musi być samodzielny");
    case XML_ERR_DOCUMENT_EMPTY:
        return QStringLiteral("plik jest pusty");
    default:
        return notXml;
    }
}

// Passed to libxml2 as the user data of the error callback; errors are kept in the order in which
// they arrive.
struct Collector
{
    QList<SchemaError> errors;
};

void collectValidationError(void *userData, xmlErrorPtr error)
{
    auto *collector = static_cast<Collector *>(userData);
    // Warnings are dropped, and so is a null error.
    if (!error || error->level == XML_ERR_WARNING)
        return;
    SchemaError e;
    e.line = error->line;
    QString attribute;
    if (const auto *node = static_cast<const xmlNode *>(error->node)) {
        // For an attribute node the attribute's name is recorded and the parent is used, so that
        // element names the element that owns the attribute.
        if (node->type == XML_ATTRIBUTE_NODE) {
            attribute = fromXml(node->name);
            node = node->parent;
        }
        if (node) {
            e.element = fromXml(node->name);
            // Falls back to the node's line only when the error gives no line.
            if (e.line <= 0)
                e.line = int(xmlGetLineNo(node));
        }
    }
    // When the node gave no attribute, the name is taken from the message text.
    if (attribute.isEmpty())
        attribute =
            captured(fromXml(reinterpret_cast<const xmlChar *>(error->message)), QStringLiteral("attribute '([^']*)'"));
    e.message = explain(*error, attribute);
    // Where the Polish message is general, libxml2's own text says what it found.
    if (e.message == NotConforming || e.message == EntityReference)
        e.detail = libxmlText(fromXml(reinterpret_cast<const xmlChar *>(error->message)));
    // libxml2 may follow an error with a second one about the same value: a broken
    // pattern first, then the type it belongs to. The one that names the format is kept.
    for (SchemaError &known : collector->errors) {
        // A later error counts as the same one when its line and element match; it never adds an
        // entry, and it only replaces the message when it names the format and the kept one does
        // not.
        if (known.line == e.line && known.element == e.element) {
            if (e.message.contains(FormatNamed) && !known.message.contains(FormatNamed))
                known.message = e.message;
            return;
        }
    }
    collector->errors << e;
}

struct DocFree
{
    // These deleters let unique_ptr free each libxml2 object on every return path, including a
    // throw.
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
struct ParserFree
{
    void operator()(xmlParserCtxt *ctxt) const { xmlFreeParserCtxt(ctxt); }
};
struct ValidFree
{
    void operator()(xmlSchemaValidCtxt *ctxt) const { xmlSchemaFreeValidCtxt(ctxt); }
};

} // namespace

QByteArray reportSchema()
{
    // The schema is read from the Qt resource; a missing resource throws logic_error.
    QFile file(QStringLiteral(":/schema/tervala-report.xsd"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::logic_error("the report schema is missing from the program's resources");
    return file.readAll();
}

QString SchemaError::text() const
{
    QStringList parts;
    if (line > 0)
        parts << QStringLiteral("wiersz %1").arg(line);
    if (!element.isEmpty())
        parts << QStringLiteral("element „%1”").arg(element);
    QString out = parts.isEmpty() ? message : parts.join(QStringLiteral(", ")) + QStringLiteral(": ") + message;
    if (!detail.isEmpty())
        out += QStringLiteral("\rSzczegóły: ") + detail;
    return out;
}

QList<SchemaError> validateReportXml(const QByteArray &document)
{
    // The first call may throw logic_error while the schema is parsed.
    const xmlSchemaPtr schema = parsedSchema().get();
    const std::unique_ptr<xmlParserCtxt, ParserFree> parser(xmlNewParserCtxt());
    if (!parser)
        throw std::bad_alloc();
    // No network, no DTD loading, no entity substitution: a report has none of them.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    const std::unique_ptr<xmlDoc, DocFree> doc(
        xmlCtxtReadMemory(parser.get(), document.constData(), int(document.size()), "plik.xml", nullptr, options));
    // A missing document and a document that is not flagged as well-formed both count as not XML.
    if (!doc || !parser->wellFormed) {
        const xmlError *error = xmlCtxtGetLastError(parser.get());
        SchemaError e;
        // The line is 0 when the parser recorded no error.
        e.line = error ? error->line : 0;
        e.message = parseFailure(error);
        if (error && error->message)
            e.detail = libxmlText(QString::fromUtf8(error->message));
        return {e};
    }
    const std::unique_ptr<xmlSchemaValidCtxt, ValidFree> validation(xmlSchemaNewValidCtxt(schema));
    if (!validation)
        throw std::bad_alloc();
    Collector collector;
    // The callback fires only during xmlSchemaValidateDoc, while collector is still alive on the
    // stack.
    xmlSchemaSetValidStructuredErrors(validation.get(), collectValidationError, &collector);
    const int result = xmlSchemaValidateDoc(validation.get(), doc.get());
    // A non-zero result with nothing collected (for example when only warnings came) still gives
    // one general error, so a failed validation never returns an empty list.
    if (result != 0 && collector.errors.isEmpty())
        collector.errors << SchemaError{0, QString(), QStringLiteral("dokument niezgodny ze schematem"), QString()};
    return collector.errors;
}

} // namespace reports
