/*
 * Shows the case kept in a calculation file and stores the user's changes to it: the details, the
 * variables and, for reading only, the records. The constructor builds the widgets once and
 * reload() fills them from the file. Each change goes to a storing function that returns a refusal
 * or nothing, and shown() reports the refusal and reloads, so the widgets follow the file and not
 * what was typed. While reload() fills the table, loading_ keeps its signals from being taken for
 * edits.
 */
#include "app/windows/CaseDialog.h"

#include "app/logic/CaseWindow.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velquor {

namespace {

// The order is shared by kColumnTitles and by the cells array in reload(); a new column must be
// added to all of them, before Columns, which serves as their count.
enum Column { Name, Value, Unit, Uncertainty, Source, Correlation, Columns };

const char* const kColumnTitles[Columns] = {"Name",        "Value",  "Unit",
                                            "Uncertainty", "Source", "Correlation"};

// In the order of detailFields(), which pairs each label's edit box with its member.
const char* const kDetailLabels[5] = {"Case number", "Investigator", "Agency", "Date of the crash",
                                      "Description"};

// Name has no field of its own and would fall to the default; editCell() turns that column away
// before it gets here.
VariableField fieldOf(int column) {
    switch (column) {
    case Value:
        return VariableField::Value;
    case Unit:
        return VariableField::Unit;
    case Uncertainty:
        return VariableField::Uncertainty;
    case Source:
        return VariableField::Source;
    default:
        return VariableField::Correlation;
    }
}

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The pointers lead into the caller's object and hold only as long as it lives. One list serves
// both directions: reload() reads through it and saveDetails() writes through it, so the two
// cannot disagree on the order.
std::array<std::string*, 5> detailFields(cases::CaseDetails& d) {
    return {&d.number, &d.investigator, &d.agency, &d.crashDate, &d.description};
}

QTreeWidgetItem* noteItem(const std::string& text) {
    return new QTreeWidgetItem({q(text)});
}

// The four texts follow the header labels set in the constructor. Several results share one cell,
// "a; b" for a and b. The superseded note, if there is one, is added before the bindings and so
// stands first under the record.
QTreeWidgetItem* recordItem(const CaseRecordRow& row) {
    QStringList results;
    for (const std::string& r : row.results)
        results << q(r);
    auto* item = new QTreeWidgetItem(
        {QString::number(row.record), q(row.key), q(row.caption), results.join("; ")});
    if (!row.superseded.empty()) {
        item->addChild(noteItem(row.superseded));
        for (int column = 0; column < 4; ++column)
            item->setForeground(column, item->foreground(0).color().lighter(160));
    }
    for (const std::string& binding : row.bindings)
        item->addChild(noteItem(binding));
    return item;
}

} // namespace

CaseDialog::CaseDialog(std::string path, const QString& fileName, ShowMessage showMessage,
                       QWidget* parent)
    : QDialog(parent), path_(std::move(path)), showMessage_(std::move(showMessage)) {
    setWindowTitle("Case - " + fileName);
    auto* layout = new QVBoxLayout(this);
    buildDetails(*layout);
    buildVariables(*layout);
    layout->addWidget(new QLabel("Records of the file, with their bound inputs:"));
    records_ = new QTreeWidget;
    records_->setHeaderLabels({"Record", "Key", "Calculation", "Results"});
    // Fixed widths: the lines under each record span the row and would
    // otherwise widen its first column.
    const int character = fontMetrics().averageCharWidth();
    records_->setColumnWidth(0, character * 10);
    records_->setColumnWidth(1, character * 6);
    records_->setColumnWidth(2, character * 56);
    records_->header()->setStretchLastSection(true);
    // Spare height is shared two to one between the records and the variables table, which is
    // added with a stretch of 1.
    layout->addWidget(records_, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    // A dozen record lines where the screen has room; at the least a few of
    // each, both scrolling, so that the whole window, its Close button
    // included, fits a low screen at 2x (the placement shrinks it that far).
    const QFontMetrics metrics = fontMetrics();
    records_->setMinimumHeight(metrics.height() * 6);
    variables_->setMinimumHeight(metrics.height() * 4);
    resize(metrics.averageCharWidth() * 130, metrics.height() * 46);
    // Last, because it fills the widgets made above.
    reload();
}

void CaseDialog::buildDetails(QVBoxLayout& layout) {
    auto* box = new QGroupBox("Case details (printed on the report's cover)");
    auto* form = new QFormLayout(box);
    for (std::size_t i = 0; i < details_.size(); ++i) {
        details_[i] = new QLineEdit;
        form->addRow(kDetailLabels[i], details_[i]);
    }
    auto* save = new QPushButton("Store Details");
    connect(save, &QPushButton::clicked, this, &CaseDialog::saveDetails);
    form->addRow("", save);
    layout.addWidget(box);
}

void CaseDialog::buildVariables(QVBoxLayout& layout) {
    layout.addWidget(new QLabel("Variables (each edit stores a new version; correlation as "
                                "\"other_name 0.8\"):"));
    variables_ = new QTableWidget(0, Columns);
    for (int column = 0; column < Columns; ++column)
        variables_->setHorizontalHeaderItem(column, new QTableWidgetItem(kColumnTitles[column]));
    variables_->horizontalHeader()->setStretchLastSection(true);
    variables_->verticalHeader()->hide();
    connect(variables_, &QTableWidget::cellChanged, this, &CaseDialog::editCell);
    layout.addWidget(variables_, 1);
    auto* add = new QPushButton("Add Variable…");
    connect(add, &QPushButton::clicked, this, &CaseDialog::addVariable);
    layout.addWidget(add, 0, Qt::AlignLeft);
}

// If loading throws, the state stays as default-constructed: after the message the dialog is
// filled from that, and rows of an earlier load do not remain.
void CaseDialog::reload() {
    CaseWindowState state;
    try {
        state = LoadCaseWindow(path_);
    } catch (const std::exception& failure) {
        showMessage_(failure.what());
    }
    // Placing items makes the table emit cellChanged. Without this flag editCell() would store
    // each cell as an edit, and each store would reload again.
    loading_ = true;
    const auto fields = detailFields(state.details);
    for (std::size_t i = 0; i < details_.size(); ++i)
        details_[i]->setText(q(*fields[i]));
    variables_->setRowCount(static_cast<int>(state.variables.size()));
    for (int row = 0; row < variables_->rowCount(); ++row) {
        const CaseVariableRow& v = state.variables[static_cast<std::size_t>(row)];
        const std::string cells[Columns] = {v.name,        v.value,  v.unit,
                                            v.uncertainty, v.source, v.correlation};
        for (int column = 0; column < Columns; ++column) {
            auto* item = new QTableWidgetItem(q(cells[column]));
            if (column == Name) {
                // The name is what editCell() finds the variable by, so it cannot be changed in
                // the table.
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                item->setToolTip(QString("version %1").arg(v.version));
            }
            variables_->setItem(row, column, item);
        }
    }
    variables_->resizeColumnsToContents();
    records_->clear();
    for (const CaseRecordRow& row : state.records) {
        QTreeWidgetItem* item = recordItem(row);
        records_->addTopLevelItem(item);
        // The lines under a record run across the whole row (once the item
        // is in the tree, which is what spans it).
        for (int i = 0; i < item->childCount(); ++i)
            item->child(i)->setFirstColumnSpanned(true);
    }
    records_->expandAll();
    loading_ = false;
}

// Reloads after a refusal too, so that a refused cell goes back to the stored value.
void CaseDialog::shown(const std::optional<std::string>& refusal) {
    if (refusal)
        showMessage_(*refusal);
    reload();
}

void CaseDialog::editCell(int row, int column) {
    if (loading_ || column == Name)
        return;
    const std::string name = variables_->item(row, Name)->text().toStdString();
    // Name and text are copied now, since the row may hold another item by the time the queued
    // call runs. With this dialog as its context, the call is dropped if the dialog is destroyed
    // first.
    const std::string text = variables_->item(row, column)->text().trimmed().toStdString();
    // Reloading from inside the table's own signal would delete the item it
    // is still using: the edit is stored once the signal has returned.
    QMetaObject::invokeMethod(
        this,
        [this, name, column, text] { shown(EditVariable(path_, name, fieldOf(column), text)); },
        Qt::QueuedConnection);
}

void CaseDialog::addVariable() {
    bool ok = false;
    const QString text = QInputDialog::getText(
        this, "Add Variable",
        "NAME = VALUE UNIT (\"none\" for a pure number), e.g. d1 = 20 m:", QLineEdit::Normal, "",
        &ok);
    if (!ok)
        return;
    // Both "d1=20 m" and "d1 = 20 m" become the parts d1, 20 and m. "d1 = 20" gives two parts and
    // is refused below, as is a unit containing a space, which gives four.
    const QStringList parts = QString(text).replace('=', ' ').simplified().split(' ');
    if (parts.size() != 3) {
        showMessage_("give the name, the value and the unit, as \"d1 = 20 m\"");
        return;
    }
    cases::CaseVariable v;
    v.name = parts[0].toStdString();
    v.unit = parts[2].toStdString();
    // The value is passed on as the typed text and not converted here; v carries only the name and
    // the unit.
    shown(AddVariable(path_, v, parts[1].toStdString()));
}

// Stores all the details together, the unchanged ones included, as they stand in the edit boxes
// without surrounding spaces.
void CaseDialog::saveDetails() {
    cases::CaseDetails d;
    const auto fields = detailFields(d);
    for (std::size_t i = 0; i < details_.size(); ++i)
        *fields[i] = details_[i]->text().trimmed().toStdString();
    shown(EditDetails(path_, d));
}

} // namespace velquor
