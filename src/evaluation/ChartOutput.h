#pragma once

#include <QString>

class QChartView;
class QWidget;

namespace zuva {

// A chart as it shows on the screen, printed on one landscape page (or into a PDF file where no
// printer is installed) or saved as a PNG picture at twice its size on the screen. Failures are
// told to the user; nothing else happens then.
class ChartOutput
{
public:
    // `pdfName`: the file name proposed when the chart goes into a PDF file.
    static void print(QChartView &view, QWidget *parent, const QString &documentName, const QString &pdfName);
    // `pictureName`: the file name proposed; ".png" is added where the user leaves it out.
    static void savePicture(QChartView &view, QWidget *parent, const QString &caption, const QString &pictureName);
};

} // namespace zuva
