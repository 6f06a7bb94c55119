#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace skelvane {

// What a save dialog with one pop-up and one check box is asked to show.
struct SaveRequest {
    QString title;
    QString acceptLabel;
    QString folder;       // where the dialog opens
    QString filterName;   // "PDF"
    QString suffix;       // "pdf", without the dot
    QString choiceLabel;  // the pop-up's label
    QStringList choices;  // the pop-up's items
    QStringList names;    // the file name proposed with each item, in the same order
    int selected = 0;     // the item chosen at first
    QString checkLabel;   // the check box's title
    bool checked = false; // the check box at first
};

// What the user confirmed: the file, the pop-up's item (an index into the choices) and the box.
struct SaveChoice {
    QString path;
    int selected = 0;
    bool checked = false;
};

// Asks the user where to save a file, in a dialog that runs outside this process: a dialog in
// this process would read the files of the folder it shows, and closing any descriptor of a file
// drops every record lock this process holds on it (the log's locks among them). One dialog at a
// time; the answer arrives later through a signal, the main thread never waits for it.
class SaveChooser : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Shows the dialog; ignored while one is open.
    virtual void open(const SaveRequest& request) = 0;
    virtual bool isOpen() const = 0;
    // Cancels an open dialog: cancelled() follows.
    virtual void close() = 0;

Q_SIGNALS:
    void chosen(const skelvane::SaveChoice& choice);
    // The user cancelled, or the dialog was closed.
    void cancelled();
    // The dialog failed (could not be shown, ended without an answer, answered with an error);
    // `cause` says why, in a sentence for the user.
    void failed(const QString& cause);
};

} // namespace skelvane
