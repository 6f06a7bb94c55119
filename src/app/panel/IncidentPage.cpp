/*
 * Presents the model's selected incident to QML and owns the editor and date picker that go with
 * it. The texts are computed from the model on each read, and `changed` tells bindings to read
 * them again. A change of selection goes through followSelection(), which saves and releases the
 * old editor before it makes a new one. Edits of the mark or its time go straight to save(), and a
 * successful save makes the model refresh.
 */
#include "panel/IncidentPage.h"

#include "panel/IncidentDetail.h"
#include "panel/IncidentRow.h"
#include "panel/PanelModel.h"
#include "panel/PanelTexts.h"
#include "panel/ReportedDatePicker.h"
#include "panel/ReportedEditor.h"
#include "texts/IncidentText.h"

namespace skelvane {

namespace {

// Copies the bytes, so the result does not depend on the lifetime of the viewed string. The length
// is passed because a string_view need not end in a null character.
QString text(std::string_view value) {
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

} // namespace

IncidentPage::IncidentPage(PanelModel& model, std::function<bool()> ukNationSet, QObject* parent)
    : QObject(parent), m_model(model), m_ukNationSet(std::move(ukNationSet)) {
    connect(&m_model, &PanelModel::selectedChanged, this, &IncidentPage::followSelection);
    // The back title depends on showingAll; the subtitle and facts depend on countedTo.
    connect(&m_model, &PanelModel::showingAllChanged, this, &IncidentPage::changed);
    connect(&m_model, &PanelModel::countedToChanged, this, &IncidentPage::changed);
}

void IncidentPage::followSelection() {
    const auto stays = [this] {
        const auto& selected = m_model.selected();
        return selected && selected->id == m_editor->incidentID();
    };
    if (m_editor && !stays()) {
        // The last edits of the page that goes: the log's writes take them even though the
        // editor goes, and the list shows them from its next reload.
        save();
    }
    // Tested again because save() can lead to a model refresh: should that change the selection,
    // this method runs again inside the call, and m_editor may already be null or replaced.
    if (m_editor && !stays()) {
        // Cuts only the signals this page receives; the connection from `saved` to the model's
        // refresh stays until the editor is deleted.
        m_editor->disconnect(this);
        // Later: bindings of the page that goes may still read it in this turn.
        m_picker->deleteLater();
        m_editor->deleteLater();
        // Cleared before editorChanged, so that bindings reading the properties again get null
        // instead of objects about to be deleted.
        m_editor = nullptr;
        m_picker = nullptr;
        Q_EMIT editorChanged();
    }
    // An editor still held here belongs to the selected incident and is kept, along with any
    // unsaved edits.
    if (const auto& selected = m_model.selected(); selected && !m_editor) {
        // Taken once, so that the editor and the picker's range start from the same moment.
        const Instant now = m_model.now();
        m_editor = new ReportedEditor(*selected, m_model.writer(), now, this);
        m_picker = new ReportedDatePicker(*m_editor,
                                          IncidentDetail::reportedRange(selected->incident, now),
                                          m_model.calendar(), this);
        // Connected after construction, so that values the editor sets while being built do not
        // cause a save.
        connect(m_editor, &ReportedEditor::reportedChanged, this, &IncidentPage::save);
        connect(m_editor, &ReportedEditor::reportedAtChanged, this, &IncidentPage::save);
        connect(m_editor, &ReportedEditor::messageChanged, this, &IncidentPage::changed);
        connect(m_editor, &ReportedEditor::saved, &m_model, &PanelModel::refresh);
        Q_EMIT editorChanged();
    }
    // Emitted even when the editor stays, since the model may hold newer values for the same
    // incident.
    Q_EMIT changed();
}

void IncidentPage::save() {
    if (m_editor && m_editor->hasChanges()) {
        m_editor->save();
    }
}

void IncidentPage::back() {
    // Needs no save here: the model's selectedChanged leads to followSelection(), which saves
    // before the editor goes.
    m_model.setSelected(std::nullopt);
}

bool IncidentPage::shown() const {
    return m_model.selected().has_value();
}

QString IncidentPage::backTitle() const {
    return m_model.showingAll() ? PanelTexts::incidents : PanelTexts::overview;
}

QString IncidentPage::symbol() const {
    const auto& selected = m_model.selected();
    return selected ? text(IncidentRow::badgeSymbol(selected->incident.kind)) : QString();
}

QString IncidentPage::tone() const {
    const auto& selected = m_model.selected();
    return selected ? text(IncidentRow::badgeTone(selected->incident.kind)) : QString();
}

QString IncidentPage::title() const {
    const auto& selected = m_model.selected();
    return selected ? text(IncidentRow::title(selected->incident)) : QString();
}

QString IncidentPage::subtitle() const {
    const auto& selected = m_model.selected();
    return selected ? text(IncidentDetail::subtitle(selected->incident, m_model.countedTo()))
                    : QString();
}

bool IncidentPage::open() const {
    const auto& selected = m_model.selected();
    return selected && selected->incident.isOpen();
}

QString IncidentPage::explanation() const {
    const auto& selected = m_model.selected();
    // The qualifier is needed because this method's own name hides the free function.
    return selected ? text(skelvane::explanation(selected->incident.fault())) : QString();
}

QVariantList IncidentPage::facts() const {
    QVariantList list;
    if (const auto& selected = m_model.selected()) {
        for (const IncidentDetail::Fact& fact :
             IncidentDetail::facts(selected->incident, m_model.countedTo(), m_model.calendar())) {
            list.append(QVariantMap{{"label", text(fact.label)}, {"value", text(fact.value)}});
        }
    }
    return list;
}

QString IncidentPage::footnote() const {
    // Without an editor the message is empty. The nation setting is asked on each read, so a new
    // value shows when `changed` is next emitted.
    const QString message = m_editor ? m_editor->message() : QString();
    return text(IncidentDetail::footnote(message.toStdString(), m_ukNationSet()));
}

} // namespace skelvane
