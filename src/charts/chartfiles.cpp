/*
 * Writes a chart to a PNG, PDF or SVG file chosen by the path's extension, and turns charts into
 * pages for the report engine. writeChartFile asks chartFileKind for the kind, then paints through
 * paintChart: for PDF and SVG onto an output::WholeFile's device, committed only after the
 * writer's block has ended, and for PNG into an image that is encoded in memory and handed to
 * output::writeWholeFile. Each failure that this code itself detects leaves through cannotWrite as
 * a FileError naming the file, before any commit. paintOn is the one place where a QPainter is
 * started on a device.
 */
#include "chartfiles.h"

#include "chartdrawing.h"
#include "common/fileerror.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#if TERVALA_SVG
#include <QSvgGenerator>
#endif

#include <functional>

namespace charts {

// TERVALA_SVG is a build flag; when it is off, writeChartFile's Svg case throws with noSvgReason()
// instead of opening a file.
bool writesSvg()
{
    return TERVALA_SVG;
}

QString noSvgReason()
{
    return QStringLiteral("ta wersja programu nie zapisuje plików SVG (zapisuje PNG i PDF)");
}

namespace {

// Never returns: the throw leaves writeChartFile before file.commit() or writeWholeFile is
// reached, so the old file is not replaced.
[[noreturn]] void cannotWrite(const QString &path, const QString &reason)
{
    throw FileError(
        QStringLiteral("Nie można zapisać wykresu w pliku %1: %2").arg(QDir::toNativeSeparators(path), reason));
}

// Paints on the device; one the painter cannot start on (a broken file) is a FileError.
void paintOn(QPaintDevice &device, const QString &path, const std::function<void(QPainter &)> &paint)
{
    QPainter painter;
    // A device the painter cannot begin on becomes a FileError here, so the callback never runs on
    // an inactive painter.
    if (!painter.begin(&device))
        cannotWrite(path, QStringLiteral("nie można rozpocząć rysowania"));
    paint(painter);
    // Ended explicitly so that all painting has reached the device before the caller leaves the
    // writer's block and commits the file.
    painter.end();
}

} // namespace

std::optional<output::FileKind> chartFileKind(const QString &path)
{
    // The suffix is what follows the last dot and is lowered first, so "Wykres.PNG" and "a.b.png"
    // are both Png, while "wykres" or "wykres.jpg" give nullopt.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QStringLiteral("png"))
        return output::FileKind::Png;
    if (suffix == QStringLiteral("pdf"))
        return output::FileKind::Pdf;
    if (suffix == QStringLiteral("svg"))
        return output::FileKind::Svg;
    return std::nullopt;
}

void writeChartFile(const Chart &chart, const QString &path, QSize size)
{
    const std::optional<output::FileKind> kind = chartFileKind(path);
    if (!kind)
        cannotWrite(path, QStringLiteral("nieznany rodzaj pliku (.png, .pdf albo .svg)"));
    // The requested pixel rectangle, used by SVG and PNG; the PDF page uses its own paint
    // rectangle instead.
    const QRectF image(QPointF(0, 0), QSizeF(size));
    switch (*kind) {
    case output::FileKind::Pdf: {
        output::WholeFile file(path, QStringLiteral("PDF"));
        {
            QPdfWriter writer(&file.device());
            writer.setPageLayout(reports::sheetPageLayout());
            // Pixels of a 96 dpi page: the chart keeps the proportions it has on the screen.
            writer.setResolution(96);
            writer.setTitle(chart.title);
            writer.setCreator(QStringLiteral("Tervala"));
            // The page's paint rectangle measured in the same 96 dpi pixels the writer draws in,
            // so paintChart lays the chart out over the page as it would over a window of that
            // size.
            const QRectF page(QPointF(0, 0), QSizeF(writer.pageLayout().paintRectPixels(96).size()));
            // No scale is passed, so the PDF keeps scale 1, unlike the images, which grow with
            // imageScale.
            paintOn(writer, path, [&](QPainter &painter) { paintChart(chart, painter, page); });
        }
        file.commit();
        return;
    }
    case output::FileKind::Svg: {
#if TERVALA_SVG
        output::WholeFile file(path, QStringLiteral("SVG"));
        {
            QSvgGenerator svg;
            svg.setOutputDevice(&file.device());
            // The declared size and the view box are both the image rectangle, so one SVG unit is
            // one chart pixel.
            svg.setSize(size);
            svg.setViewBox(image);
            svg.setTitle(chart.title);
            svg.setDescription(QStringLiteral("Tervala"));
            paintOn(svg, path, [&](QPainter &painter) { paintChart(chart, painter, image, imageScale(image.size())); });
        }
        file.commit();
        return;
#else
        cannotWrite(path, noSvgReason());
#endif
    }
    // Png has no case of its own: it reaches the image code after the switch.
    default:
        break;
    }
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are not initialised; the white fill gives the PNG its background.
    picture.fill(Qt::white);
    paintOn(picture, path, [&](QPainter &painter) { paintChart(chart, painter, image, imageScale(image.size())); });
    // Encoded in memory: a disk that refuses the file is told by the file's own
    // checks, not by the image library.
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    // An encoding failure is reported here, before anything touches the target file.
    if (!picture.save(&encoded, "PNG"))
        cannotWrite(path, QStringLiteral("nie można zapisać obrazu PNG"));
    output::writeWholeFile(path, encoded.data(), QStringLiteral("PNG"));
}

QList<reports::ExtraPage> chartPages(const QList<Chart> &charts)
{
    QList<reports::ExtraPage> pages;
    // The lambda captures the chart by value, so each page can be painted after the caller's list
    // is gone.
    for (const Chart &chart : charts)
        pages <<
            [chart](QPainter &painter, const QSizeF &size) { paintChart(chart, painter, QRectF(QPointF(0, 0), size)); };
    return pages;
}

} // namespace charts
