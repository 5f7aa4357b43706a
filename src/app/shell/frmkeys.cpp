/*
 * Builds the read-only Keys and mouse window from keyTable(). The places are handled in the fixed
 * order Mouse, Canvas, Tool, Menu. Each place gets a bold title row that spans both columns, then
 * its bindings in key-table order.
 */
#include "app/shell/frmkeys.h"

#include "editor/session/keytable.h"

#include <QHeaderView>
#include <QKeySequence>
#include <QTableWidget>
#include <QVBoxLayout>

namespace varno {

namespace {

// The keys of a row as the user's system writes them ("Ctrl+Shift+S").
QString shownKeys(const KeyRow& row) {
    // Mouse rows hold words for a gesture, not key sequences, so they are shown as written.
    if (row.place == KeyPlace::Mouse) return row.keys;
    QStringList keys;
    // Keys are stored in portable form, separated by "; ". Each part is written the way the
    // running platform writes it, and the parts are joined with ", ".
    for (const QString& part : row.keys.split(QStringLiteral("; "), Qt::SkipEmptyParts))
        keys << QKeySequence(part, QKeySequence::PortableText).toString(QKeySequence::NativeText);
    return keys.join(QStringLiteral(", "));
}

} // namespace

FrmKeys::FrmKeys(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmKeys"));
    setWindowTitle(QStringLiteral("Keys and mouse"));
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tblKeys"));
    m_table->setColumnCount(2);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Keys or mouse"), QStringLiteral("Does")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setWordWrap(false);
    const std::vector<KeyRow>& rows = keyTable();
    for (const KeyPlace place :
         {KeyPlace::Mouse, KeyPlace::Canvas, KeyPlace::Tool, KeyPlace::Menu}) {
        const int title = m_table->rowCount();
        m_table->insertRow(title);
        auto* heading = new QTableWidgetItem(keyPlaceTitle(place));
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        m_table->setItem(title, 0, heading);
        // The title row spans both columns.
        m_table->setSpan(title, 0, 1, 2);
        // Each place scans the whole table, so a row whose place is none of the four is never
        // listed.
        for (const KeyRow& row : rows) {
            if (row.place != place) continue;
            const int r = m_table->rowCount();
            m_table->insertRow(r);
            m_table->setItem(r, 0, new QTableWidgetItem(shownKeys(row)));
            m_table->setItem(r, 1, new QTableWidgetItem(row.what));
        }
    }
    // The columns fit their contents before the last one is made to stretch.
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    // Wide enough for both columns, tall enough for most rows.
    const int width = m_table->columnWidth(0) + m_table->columnWidth(1) + 48;
    // The window is at least 520 wide. For example, columns of 200 and 300 give 548.
    resize(std::max(520, width), 560);
}

} // namespace varno
