#pragma once

#include "platform/SaveChooser.h"

#include <QFileDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace skelvane {

// A save dialog with a pop-up and a check box below the files. Each pop-up item proposes a file
// name; choosing another item changes the name only while it is still the proposed one, never a
// name the user typed or picked. A name without the dialog's suffix gets it added.
class SaveDialog final : public QFileDialog {
    Q_OBJECT

public:
    explicit SaveDialog(SaveRequest request, QWidget* parent = nullptr);

    QComboBox* choiceBox() const { return m_choiceBox; }
    QCheckBox* checkBox() const { return m_checkBox; }
    QLineEdit* nameEdit() const;

    // What the user confirmed; valid once the dialog was accepted.
    SaveChoice choice() const;

    void accept() override;

Q_SIGNALS:
    // The dialog's first folder has been listed.
    void listed();

private:
    void choiceChanged(int row);
    void showName(const QString& name);

    SaveRequest m_request;
    QComboBox* m_choiceBox = nullptr;
    QCheckBox* m_checkBox = nullptr;
    QString m_proposed;
};

} // namespace skelvane
