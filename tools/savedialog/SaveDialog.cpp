/*
 * Builds the save dialog out of Qt's own file dialog widget, adding a row of controls to its grid
 * and working on its name field and file model. The name last put forward is kept in m_proposed,
 * and comparing the field with it is how choiceChanged tells an untouched proposal from a name the
 * user entered. On confirmation, accept completes the name before the base class checks it, and
 * choice then reads the outcome from the base class and the two added controls.
 */
#include "SaveDialog.h"

#include "texts/FileExtension.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace skelvane {

// The base class is built first, so it reads the title and folder before the request is moved
// from. The body must use m_request.
SaveDialog::SaveDialog(SaveRequest request, QWidget* parent)
    : QFileDialog(parent, request.title, request.folder), m_request(std::move(request)) {
    // The grid, the "fileNameEdit" field and the QFileSystemModel used below exist only in Qt's
    // widget dialog; a native one would leave nothing to extend.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilter(m_request.filterName + QStringLiteral(" (*.") + m_request.suffix +
                  QLatin1Char(')'));
    setLabelText(QFileDialog::Accept, m_request.acceptLabel);

    auto* accessory = new QWidget;
    auto* column = new QVBoxLayout(accessory);
    column->setContentsMargins(20, 12, 20, 12);
    column->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new QLabel(m_request.choiceLabel));
    m_choiceBox = new QComboBox;
    m_choiceBox->setObjectName(QStringLiteral("choice"));
    m_choiceBox->addItems(m_request.choices);
    m_choiceBox->setCurrentIndex(m_request.selected);
    row->addWidget(m_choiceBox);
    row->addStretch();
    column->addLayout(row);
    m_checkBox = new QCheckBox(m_request.checkLabel);
    m_checkBox->setObjectName(QStringLiteral("check"));
    m_checkBox->setChecked(m_request.checked);
    column->addWidget(m_checkBox, 0, Qt::AlignLeft);
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        // rowCount() is the index of the first free row, so the controls land below everything
        // else and span the full width.
        grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
    }

    if (m_request.selected >= 0 && m_request.selected < m_request.names.size()) {
        m_proposed = m_request.names[m_request.selected];
        showName(m_proposed);
    }
    // Connected only after the box is filled and its index set, so that the setup does not run
    // choiceChanged.
    connect(m_choiceBox, &QComboBox::currentIndexChanged, this, &SaveDialog::choiceChanged);
    if (auto* files = findChild<QFileSystemModel*>()) {
        connect(files, &QFileSystemModel::directoryLoaded, this, [this](const QString& folder) {
            // The model reports each folder it loads, including those the user opens later; only
            // the requested one counts.
            if (QFileInfo(folder) == QFileInfo(m_request.folder)) {
                Q_EMIT listed();
            }
        });
    }
}

QLineEdit* SaveDialog::nameEdit() const {
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

void SaveDialog::choiceChanged(int row) {
    // A row of -1 (nothing selected) or one without a name changes nothing. After an edit
    // m_proposed stays as it was, so restoring that text by hand lets the name follow the pop-up
    // again.
    if (row < 0 || row >= m_request.names.size() || nameEdit()->text() != m_proposed) {
        return;
    }
    m_proposed = m_request.names[row];
    showName(m_proposed);
}

void SaveDialog::showName(const QString& name) {
    // Also drops a file still marked in the list, which would otherwise be the one confirmed;
    // the field is set even while it has the focus, where selecting alone leaves it.
    selectFile(name);
    nameEdit()->setText(name);
}

void SaveDialog::accept() {
    // Before the dialog asks whether to replace a file, so that it asks about the right one. A
    // folder's name is left alone: entering it opens the folder.
    const QString typed = nameEdit()->text();
    // A relative name is resolved against the folder on display, while an absolute path is taken
    // as it is.
    if (!typed.isEmpty() && !QFileInfo(directory().absoluteFilePath(typed)).isDir()) {
        const QString named = QString::fromStdString(
            withExtension(typed.toStdString(), m_request.suffix.toStdString()));
        if (named != typed) {
            showName(named);
        }
    }
    QFileDialog::accept();
}

SaveChoice SaveDialog::choice() const {
    // Empty when nothing is selected, which gives an empty path.
    const QStringList files = selectedFiles();
    return {files.isEmpty() ? QString() : files.front(), m_choiceBox->currentIndex(),
            m_checkBox->isChecked()};
}

} // namespace skelvane
