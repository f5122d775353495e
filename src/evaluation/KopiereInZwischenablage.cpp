/*
 * Puts a data set or a grid snapshot on the system clipboard as text built by ClipboardText. Both
 * overloads throw ZuvaError instead of writing when no clipboard is available.
 */
#include "KopiereInZwischenablage.h"

#include "ClipboardText.h"
#include "DataSet.h"
#include "ZuvaError.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zuva {

void KopiereInZwischenablage(const DataSet &dataSet)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        throw ZuvaError("Die Zwischenablage steht nicht zur Verfügung.");
    // QClipboard::Clipboard selects the ordinary clipboard, not the mouse selection.
    clipboard->setText(ClipboardText::fromDataSet(dataSet), QClipboard::Clipboard);
}

void KopiereInZwischenablage(const GridSnapshot &grid)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        throw ZuvaError("Die Zwischenablage steht nicht zur Verfügung.");
    clipboard->setText(ClipboardText::fromSnapshot(grid), QClipboard::Clipboard);
}

} // namespace zuva
