#pragma once

#include "panel/ReportedDatePicker.h"
#include "panel/ReportedEditor.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace skelvane {

class PanelModel;

// The page of the selected incident for QML: its header, explanation, facts and footnote from
// the core's text makers, and its "Reported to my provider" editor. The page makes one editor
// per incident (by row id) and keeps it while that incident stays selected. The editor's edits
// are saved when the mark or its time changes, on save() (Return in the note), and, before the
// editor goes, when the selection moves to another incident or none: the panel's hiding and the
// back buttons save through the model, whatever the views do meanwhile.
class IncidentPage final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the panel overview")

    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // "Incidents" when reached from the all-incidents page, else "Overview".
    Q_PROPERTY(QString backTitle READ backTitle NOTIFY changed)
    Q_PROPERTY(QString symbol READ symbol NOTIFY changed)
    Q_PROPERTY(QString tone READ tone NOTIFY changed) // down or slow
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool open READ open NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    // Maps of `label` and `value`.
    Q_PROPERTY(QVariantList facts READ facts NOTIFY changed)
    Q_PROPERTY(QString footnote READ footnote NOTIFY changed)
    // Null while no incident is selected.
    Q_PROPERTY(skelvane::ReportedEditor* editor READ editor NOTIFY editorChanged)
    Q_PROPERTY(skelvane::ReportedDatePicker* picker READ picker NOTIFY editorChanged)

public:
    IncidentPage(PanelModel& model, std::function<bool()> ukNationSet, QObject* parent = nullptr);

    bool shown() const;
    QString backTitle() const;
    QString symbol() const;
    QString tone() const;
    QString title() const;
    QString subtitle() const;
    bool open() const;
    QString explanation() const;
    QVariantList facts() const;
    QString footnote() const;
    ReportedEditor* editor() const { return m_editor; }
    ReportedDatePicker* picker() const { return m_picker; }

    // The back button: no incident selected, so the all-incidents page or the overview shows.
    Q_INVOKABLE void back();
    // Saves the editor's changes, if any; after a successful save the model reloads so the
    // lists show the new mark. A failure shows in the footnote.
    Q_INVOKABLE void save();

Q_SIGNALS:
    void changed();
    void editorChanged();

private:
    // Keeps the editor while its incident stays selected; otherwise saves and replaces it.
    void followSelection();

    PanelModel& m_model;
    std::function<bool()> m_ukNationSet;
    ReportedEditor* m_editor = nullptr;
    ReportedDatePicker* m_picker = nullptr;
};

} // namespace skelvane
