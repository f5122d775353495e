#include "ChartOutput.h"

#include "PrintOutput.h"
#include "UserMessages.h"

#include <QChartView>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace zuva {

namespace {

// Pictures at twice the screen's size stay sharp when printed or put into a document.
constexpr int PictureScale = 2;

void render(QChartView &view, QPainter &painter, const QRectF &target)
{
    // A choice just made has its axes and series laid out by posted events; the output must show
    // them as the screen will.
    QCoreApplication::sendPostedEvents();
    view.render(&painter, target, view.viewport()->rect(), Qt::KeepAspectRatio);
}

} // namespace

void ChartOutput::print(QChartView &view, QWidget *parent, const QString &documentName, const QString &pdfName)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(documentName);
    printer.setCreator(QStringLiteral("ZUVA - Lumora"));
    if (PrintOutput::printerInstalled()) {
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return;
    } else if (!PrintOutput::choosePdfFile(printer, parent, pdfName)) {
        return;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        UserMessages::error(parent, printer.outputFileName().isEmpty()
                                        ? QStringLiteral("Der Drucker „%1“ kann nicht angesprochen werden.")
                                              .arg(printer.printerName())
                                        : QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden.")
                                              .arg(QDir::toNativeSeparators(printer.outputFileName())));
        return;
    }
    // The painter's origin is the top left corner of the printable area.
    render(view, painter, QRectF(QPointF(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size()));
    painter.end();
}

void ChartOutput::savePicture(QChartView &view, QWidget *parent, const QString &caption, const QString &pictureName)
{
    QString path = PrintOutput::chooseSaveFile(parent, caption, PrintOutput::suggestedPath(pictureName),
                                               QStringLiteral("PNG-Bilder (*.png)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        path += QLatin1String(".png");
    QImage picture(view.size() * PictureScale, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    render(view, painter, QRectF(picture.rect()));
    painter.end();
    if (!picture.save(path, "PNG"))
        UserMessages::error(parent, QStringLiteral("Das Bild kann nicht in die Datei „%1“ geschrieben werden.")
                                        .arg(QDir::toNativeSeparators(path)));
}

} // namespace zuva
