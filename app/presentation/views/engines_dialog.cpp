/*
 * Lets the user add, find, rename and remove UCI engines, set their options and choose one for
 * analysis and one for games. Widgets write straight to the roster, so there is no apply step and
 * Close only dismisses. Selecting a row runs buildForm(), which puts up an empty form and probes
 * the engine; the answer goes to fillForm(), which builds the option fields. Roster changes come
 * back through a watch that refills the list when its content differs. Answers may arrive after
 * the dialog or form has gone, so those callbacks check QPointers first.
 */
#include "presentation/views/engines_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "application/cells.h"
#include "application/engine_choice.h"
#include "application/engine_roster.h"
#include "infrastructure/window/qt_file_dialog.h"
#include "presentation/theme/app_theme.h"
#include "presentation/views/dialog_widgets.h"
#include "presentation/views/modal_overlay.h"
#include "presentation/views/text_button.h"

namespace corvina {
namespace {

class EnginesCard final : public DialogCard {
  public:
    using DialogCard::DialogCard;
    QSize sizeHint() const override { return {820, 600}; }
};

// Set by the program for every search: a form value would be overridden at once.
bool managedByProgram(const std::string& name, bool ours) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    // Compared in lower case because UCI option names are not case sensitive: "MultiPV" and
    // "multipv" must both be caught.
    if (lower == "multipv" || lower == "uci_limitstrength" || lower == "uci_elo" ||
        lower == "ownbook")
        return true;
    // Hidden for our own engine alone; another engine's "BookFile" keeps its field.
    return ours && lower == "bookfile";
}

// UCI numbers are read as 64 bits while QSpinBox takes int. Clamping keeps a large limit large:
// 4294967296 becomes 2147483647, where a plain cast would give 0.
int clampedInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Controller of the card: it builds the widgets, then ties them to the roster. It is a child of
// the card and is deleted with it, which is what the QPointer checks in the callbacks detect.
class Dialog final : public QObject {
  public:
    Dialog(ModalOverlay* overlay, QWidget* card, StateContainer& container,
           std::shared_ptr<FileDialog> files)
        : QObject(card),
          card_(card),
          container_(container),
          roster_(container.read(cells::engineRoster)),
          files_(std::move(files)) {
        card->setStyleSheet(AppTheme::fieldStyleSheet());
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(24, 20, 24, 18);
        column->setSpacing(10);
        column->addWidget(new DialogHeader(Icon::memory, QStringLiteral("Engines"), card));

        auto* body = new QHBoxLayout;
        auto* left = new QVBoxLayout;
        list_ = new QListWidget(card);
        list_->setObjectName(QStringLiteral("EnginesList"));
        list_->setMinimumWidth(260);
        list_->setStyleSheet(
            QStringLiteral("QListWidget{background:#1E1E1E;color:#E0E0E0;border:1px solid #3A3A3A;}"
                           "QListWidget::item{padding:6px;}"
                           "QListWidget::item:selected{background:#3A2A30;color:white;}"));
        left->addWidget(list_, 1);
        auto* listButtons = new QHBoxLayout;
        add_ = new TextButton(QStringLiteral("Add Engine\u2026"), std::nullopt, Qt::white, card);
        add_->setObjectName(QStringLiteral("EnginesAdd"));
        remove_ = new TextButton(QStringLiteral("Remove"), std::nullopt, Qt::white, card);
        remove_->setObjectName(QStringLiteral("EnginesRemove"));
        rename_ = new TextButton(QStringLiteral("Rename"), std::nullopt, Qt::white, card);
        rename_->setObjectName(QStringLiteral("EnginesRename"));
        listButtons->addWidget(add_);
        listButtons->addWidget(remove_);
        listButtons->addWidget(rename_);
        left->addLayout(listButtons);
        find_ =
            new TextButton(QStringLiteral("Find Installed Engines"), std::nullopt, Qt::white, card);
        find_->setObjectName(QStringLiteral("EnginesFind"));
        left->addWidget(find_);
        body->addLayout(left);

        auto* right = new QVBoxLayout;
        identity_ = dialogLabel(QString(), 13, true, QStringLiteral("#E0E0E0"), card);
        identity_->setObjectName(QStringLiteral("EnginesIdentity"));
        identity_->setWordWrap(true);
        right->addWidget(identity_);
        scroll_ = new QScrollArea(card);
        scroll_->setWidgetResizable(true);
        scroll_->setObjectName(QStringLiteral("EnginesOptions"));
        scroll_->setStyleSheet(QStringLiteral(
            "QScrollArea{background:#1E1E1E;border:1px solid #3A3A3A;}"
            "QScrollArea > QWidget > QWidget{background:#1E1E1E;} QLabel{color:#E0E0E0;}"));
        right->addWidget(scroll_, 1);
        reset_ = new TextButton(QStringLiteral("Reset to defaults"), std::nullopt, Qt::white, card);
        reset_->setObjectName(QStringLiteral("EnginesReset"));
        auto* resetRow = new QHBoxLayout;
        resetRow->addStretch(1);
        resetRow->addWidget(reset_);
        right->addLayout(resetRow);
        body->addLayout(right, 1);
        column->addLayout(body, 1);

        message_ = dialogLabel(QString(), 12, false, QStringLiteral("#EF9A9A"), card);
        message_->setObjectName(QStringLiteral("EnginesMessage"));
        message_->setWordWrap(true);
        column->addWidget(message_);

        auto* choices = new QFormLayout;
        analysis_ = new QComboBox(card);
        analysis_->setObjectName(QStringLiteral("EngineForAnalysis"));
        games_ = new QComboBox(card);
        games_->setObjectName(QStringLiteral("EngineForGames"));
        // Each label names its choice for a screen reader too.
        const auto choiceLabel = [card](const QString& text, QComboBox* choice) {
            QLabel* label = dialogLabel(text, 12, false, QStringLiteral("#BDBDBD"), card);
            label->setBuddy(choice);
            return label;
        };
        choices->addRow(choiceLabel(QStringLiteral("Engine for analysis"), analysis_), analysis_);
        choices->addRow(choiceLabel(QStringLiteral("Engine for games"), games_), games_);
        column->addLayout(choices);

        auto* bottom = new QHBoxLayout;
        bottom->addStretch(1);
        auto* close = new TextButton(QStringLiteral("Close"), QColor::fromRgba(colors::kAccent),
                                     Qt::white, card);
        close->setObjectName(QStringLiteral("EnginesClose"));
        bottom->addWidget(close);
        column->addLayout(bottom);

        close->setOnClick([overlay] { overlay->finish(); });
        add_->setOnClick([this] { chooseProgram(); });
        // The list follows the roster's change.
        remove_->setOnClick([this] { roster_->remove(selected()); });
        rename_->setOnClick([this] { renameSelected(); });
        // The option fields are filled once and do not follow the roster, and listing() leaves
        // option values out, so the form has to be rebuilt here to show the defaults.
        reset_->setOnClick([this] {
            roster_->resetValues(selected());
            buildForm();
        });
        QObject::connect(list_, &QListWidget::currentRowChanged, this, [this] { buildForm(); });
        // activated fires for a user's choice only. With currentIndexChanged, the clear(),
        // addItem() and setCurrentIndex() calls in refillList() would write passing selections
        // into the roster.
        QObject::connect(analysis_, &QComboBox::activated, this, [this](int i) {
            roster_->chooseForAnalysis(analysis_->itemData(i).toString().toStdString());
        });
        QObject::connect(games_, &QComboBox::activated, this, [this](int i) {
            roster_->chooseForGames(games_->itemData(i).toString().toStdString());
        });

        // A program gone since the last look is marked now; the list follows the roster
        // (engines found at the start may arrive while it is open).
        roster_->recheck();
        // Runs before the watch is set, so listed_ already holds the current content when the
        // first change is reported.
        refillList(kOwnEngineId);
        // Refills only if an id, a label or a missing mark has changed. Other roster changes leave
        // the form alone, so a field being edited is not torn down. The selected engine stays
        // selected; if it was removed, the first row is taken.
        watch_ = roster_->watch([this] {
            if (!adding_ && listed_ != listing()) refillList(selected());
            // The first start's search, under way when the dialog opened, is over.
            if (waitingForDiscovery_ && !roster_->isDiscovering()) {
                waitingForDiscovery_ = false;
                setMessage(QString(), false);
            }
        });
        find_->setOnClick([this] { findInstalled(); });
        if (roster_->isDiscovering()) {
            // Lets the watch clear the message below when the running search ends; without the
            // flag any roster change could wipe an unrelated message.
            waitingForDiscovery_ = true;
            setMessage(QStringLiteral("Looking for installed engines\u2026"), false);
        }
    }

  private:
    // Empty when no row is current; buildForm() and renameSelected() look the id up in the roster
    // and stop if it finds nothing.
    std::string selected() const {
        const QListWidgetItem* item = list_->currentItem();
        return item ? item->data(Qt::UserRole).toString().toStdString() : std::string();
    }

    void setMessage(const QString& text, bool error) {
        message_->setStyleSheet(error ? QStringLiteral("color:#EF9A9A")
                                      : QStringLiteral("color:#9E9E9E"));
        message_->setText(text);
    }

    // What the list shows of the roster: a change to it refills the list.
    std::string listing() const {
        // One line for each engine, its parts split by tabs, such as "id<tab>label<tab>missing".
        // Anything added to the list's look that should refresh by itself must be added here too;
        // the author, for one, is not compared.
        std::string text;
        for (const EngineEntry& e : roster_->entries())
            text += e.id + '\t' + e.label + '\t' + (e.missing ? "missing" : "") + '\n';
        return text;
    }

    void findInstalled() {
        // This search reports its own result, so the watch must no longer clear the message when
        // discovery ends. The button stays disabled until the answer, which keeps a second search
        // from being started from here.
        waitingForDiscovery_ = false;
        setMessage(QStringLiteral("Looking for installed engines\u2026"), false);
        find_->setEnabled(false);
        QPointer<Dialog> self(this);
        roster_->discover([self](int added) {
            if (self == nullptr) return;
            self->find_->setEnabled(true);
            self->setMessage(added > 0 ? QStringLiteral("Found %1 more engine%2.")
                                             .arg(added)
                                             .arg(added == 1 ? "" : "s")
                                       : QStringLiteral("No other installed engine was found."),
                             false);
        });
    }

    void refillList(const std::string& select) {
        // Noted first, so that the watch compares later changes with what is about to be shown.
        listed_ = listing();
        // Clearing the list and setting the row would emit currentRowChanged and build forms, each
        // with its own probe, for passing selections. With signals blocked, buildForm() is called
        // just once, at the end.
        list_->blockSignals(true);
        list_->clear();
        analysis_->clear();
        games_->clear();
        int row = 0;
        for (const EngineEntry& e : roster_->entries()) {
            QString text = QString::fromStdString(e.label);
            if (!e.author.empty()) text += QStringLiteral("\n") + QString::fromStdString(e.author);
            if (e.missing) text += QStringLiteral("\n(missing: its program is gone)");
            auto* item = new QListWidgetItem(text, list_);
            item->setData(Qt::UserRole, QString::fromStdString(e.id));
            // The item's constructor has already appended it to the list, so its row is count() -
            // 1. An id that matches no entry leaves row at 0.
            if (e.id == select) row = list_->count() - 1;
            // A missing engine stays in the list, where it can be removed or renamed, but is not
            // offered for analysis or games.
            if (!e.missing) {
                analysis_->addItem(QString::fromStdString(e.label), QString::fromStdString(e.id));
                games_->addItem(QString::fromStdString(e.label), QString::fromStdString(e.id));
            }
        }
        // Selects by id, as two engines may carry the same label. findData() gives -1 for an id
        // that is not in the box, which leaves the box without a selection.
        analysis_->setCurrentIndex(
            analysis_->findData(QString::fromStdString(roster_->forAnalysis().id)));
        games_->setCurrentIndex(games_->findData(QString::fromStdString(roster_->forGames().id)));
        list_->setCurrentRow(row);
        list_->blockSignals(false);
        buildForm();
    }

    void chooseProgram() {
        // A file dialog passed to show() is used as it is; otherwise one is made at the first need
        // and kept for the next.
        if (!files_) files_ = std::make_shared<QtFileDialog>(card_->window());
        QPointer<Dialog> self(this);
        files_->openFile(QStringLiteral("Add Engine"), FileFilter{QStringLiteral("Programs"), {}},
                         [self](std::optional<QString> path) {
                             if (self == nullptr || !path) return;
                             self->addProgram(*path);
                         });
    }

    void addProgram(const QString& path) {
        setMessage(QStringLiteral("Checking %1\u2026").arg(path), false);
        QPointer<Dialog> self(this);
        // Refilled once it is in, with the new engine selected.
        adding_ = true;
        roster_->add(path.toStdString(), [self](std::string message, std::string id) {
            if (self == nullptr) return;
            // While adding_ was set, the watch did not refill the list, which would have kept the
            // old selection. It is cleared on failure as well, or the list would stop following
            // the roster.
            self->adding_ = false;
            if (!message.empty()) {
                self->setMessage(QString::fromStdString(message), true);
                return;
            }
            self->setMessage(QString(), false);
            self->refillList(id);
        });
    }

    void renameSelected() {
        const EngineEntry* e = roster_->find(selected());
        if (e == nullptr) return;
        // An empty text alone does not tell a cancelled prompt from an emptied name; ok does.
        bool ok = false;
        const QString label =
            QInputDialog::getText(card_, QStringLiteral("Rename"), QStringLiteral("Name"),
                                  QLineEdit::Normal, QString::fromStdString(e->label), &ok);
        if (ok) roster_->rename(e->id, label.toStdString());
    }

    void buildForm() {
        const std::string id = selected();
        const EngineEntry* e = roster_->find(id);
        // Our own engine cannot be removed: it is the one that stands in for a missing engine.
        remove_->setEnabled(e != nullptr && id != kOwnEngineId);
        rename_->setEnabled(e != nullptr);
        reset_->setEnabled(false);
        // setWidget() deletes the previous form and its fields. The new one stays empty until the
        // probe answers, and Reset stays disabled until then.
        auto* form = new QWidget;
        scroll_->setWidget(form);
        form_ = form;
        if (e == nullptr) return;
        identity_->setText(QString::fromStdString(e->label));
        if (e->missing) {
            form->setLayout(new QVBoxLayout);
            form->layout()->addWidget(
                dialogLabel(QStringLiteral("Its program is gone from %1; our engine takes its "
                                           "place until it is back.")
                                .arg(QString::fromStdString(e->path)),
                            12, false, QStringLiteral("#EF9A9A"), form));
            return;
        }
        // The probe answers later, when another row may be selected. Choosing engine A and then B
        // deletes A's form, so A's answer finds target null and is dropped instead of filling B's
        // form.
        QPointer<QWidget> target(form);
        QPointer<Dialog> self(this);
        roster_->probe(id, [self, target, id](ProbeResult r) {
            if (self == nullptr || target == nullptr || self->form_ != target) return;
            self->fillForm(target, id, r);
        });
    }

    void fillForm(QWidget* form, const std::string& id, const ProbeResult& r) {
        // Looked up again, since the entry may have been removed while the probe was running.
        const EngineEntry* e = roster_->find(id);
        if (e == nullptr) return;
        if (!r.ok) {
            setMessage(QString::fromStdString(r.message), true);
            return;
        }
        QString who = QString::fromStdString(r.identity.name.empty() ? e->label : r.identity.name);
        if (!r.identity.author.empty())
            who += QStringLiteral(" by ") + QString::fromStdString(r.identity.author);
        identity_->setText(who);
        reset_->setEnabled(true);
        auto* layout = new QFormLayout(form);
        std::vector<uci::EngineOption> options = r.identity.options;
        // The two settings players look for first.
        std::stable_partition(options.begin(), options.end(), [](const uci::EngineOption& o) {
            return o.name == "Hash" || o.name == "Threads";
        });
        // The first pass brings Hash and Threads to the front in the engine's order, this one puts
        // Hash before Threads: Ponder, Threads, Hash becomes Threads, Hash, Ponder and then Hash,
        // Threads, Ponder. Both are stable, so the remaining options keep their order.
        std::stable_partition(options.begin(), options.end(),
                              [](const uci::EngineOption& o) { return o.name == "Hash"; });
        const bool ours = id == kOwnEngineId;
        for (const uci::EngineOption& o : options) {
            if (managedByProgram(o.name, ours)) continue;
            if (o.type == "button") {
                auto* row = new QHBoxLayout;
                row->addWidget(buttonFor(form, *e, o.name));
                row->addStretch(1);
                layout->addRow(QString(), row);
                continue;
            }
            // Starts from the engine's default, or empty text if it gives none; a value stored for
            // this option in the roster replaces it.
            std::string value = o.defaultValue.value_or("");
            for (const auto& v : e->values)
                if (v.name == o.name) value = v.value;
            QWidget* field = fieldFor(form, id, o, value);
            field->setObjectName(QStringLiteral("EngineOption:") + QString::fromStdString(o.name));
            layout->addRow(QString::fromStdString(o.name), field);
        }
    }

    // A button acts on the engine now ("Clear Hash"): it is pressed, never stored.
    QWidget* buttonFor(QWidget* parent, const EngineEntry& e, const std::string& option) {
        const QString name = QString::fromStdString(option);
        auto* button = new TextButton(name, QColor(0x3A, 0x3A, 0x3A), Qt::white, parent);
        button->setObjectName(QStringLiteral("EngineOption:") + name);
        QPointer<Dialog> self(this);
        button->setOnClick(
            [this, self, id = e.id, label = QString::fromStdString(e.label), option, name] {
                // The count in the answer decides the message: zero means that no running engine
                // took the press. Id and label are copied into the lambda, so the click does not
                // depend on the roster entry still being there.
                pressEngineButton(container_, id, option, [self, label, name](int pressed) {
                    if (self == nullptr) return;
                    self->setMessage(
                        pressed > 0
                            ? QStringLiteral("\u201C%1\u201D pressed in %2.").arg(name, label)
                            : QStringLiteral("%1 is not running now: \u201C%2\u201D has nothing "
                                             "to act on.")
                                  .arg(label, name),
                        false);
                });
            });
        return button;
    }

    QWidget* fieldFor(QWidget* parent, const std::string& id, const uci::EngineOption& o,
                      const std::string& value) {
        // Shared by the field types below. Each of them sets its starting value before connecting
        // this, so opening a form stores nothing; only a later change does.
        const auto store = [this, id, name = o.name](std::string v) {
            roster_->setValue(id, name, std::move(v));
        };
        if (o.type == "spin") {
            auto* box = new QSpinBox(parent);
            box->setRange(clampedInt(*o.min), clampedInt(*o.max));
            // Text that is not a number counts as 0, and QSpinBox moves a value outside its range
            // to the nearest limit: with a range of 1 to 1024, 0 shows as 1 and 4096 as 1024.
            box->setValue(clampedInt(uci::parseInteger(value).value_or(0)));
            QObject::connect(box, &QSpinBox::valueChanged, box,
                             [store](int v) { store(std::to_string(v)); });
            return box;
        }
        if (o.type == "check") {
            auto* box = new QCheckBox(parent);
            box->setChecked(value == "true");
            QObject::connect(box, &QCheckBox::toggled, box,
                             [store](bool on) { store(on ? "true" : "false"); });
            return box;
        }
        if (o.type == "combo") {
            auto* box = new QComboBox(parent);
            for (const auto& v : o.vars) box->addItem(QString::fromStdString(v));
            // The first addItem() on an empty box already selects that item, so a connection made
            // earlier would store it as if the user had chosen it. A value that is not among the
            // choices leaves the first one showing.
            box->setCurrentText(QString::fromStdString(value));
            QObject::connect(box, &QComboBox::currentTextChanged, box,
                             [store](const QString& v) { store(v.toStdString()); });
            return box;
        }
        auto* edit = new QLineEdit(QString::fromStdString(value), parent);
        // Stores when Enter is pressed or the field loses focus, not at each key, so a half-typed
        // path never reaches the roster.
        QObject::connect(edit, &QLineEdit::editingFinished, edit,
                         [store, edit] { store(edit->text().toStdString()); });
        return edit;
    }

    QWidget* card_;
    StateContainer& container_;
    std::shared_ptr<EngineRoster> roster_;
    std::shared_ptr<FileDialog> files_;
    QListWidget* list_ = nullptr;
    TextButton* add_ = nullptr;
    TextButton* remove_ = nullptr;
    TextButton* rename_ = nullptr;
    TextButton* reset_ = nullptr;
    TextButton* find_ = nullptr;
    Subscription watch_;
    // The listing() text of the last refill, which the watch compares with the present one.
    std::string listed_;
    // True from the start of an add until its answer; holds back the refills of the watch.
    bool adding_ = false;
    // True while the message line speaks of a search that was already running when the dialog
    // opened.
    bool waitingForDiscovery_ = false;
    QLabel* identity_ = nullptr;
    QLabel* message_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    // The form now in the scroll area; an answer meant for another form is ignored.
    QPointer<QWidget> form_;
    QComboBox* analysis_ = nullptr;
    QComboBox* games_ = nullptr;
};

}  // namespace

ModalOverlay* EnginesDialog::show(QWidget* anchor, StateContainer& container,
                                  std::shared_ptr<FileDialog> files) {
    auto* overlay = new ModalOverlay(anchor, /*dismissible=*/true);
    overlay->setObjectName(QStringLiteral("EnginesDialog"));
    auto* card = new EnginesCard;
    // Not kept in a variable: the card is its parent and deletes it. It fills the card before the
    // overlay takes and opens it.
    new Dialog(overlay, card, container, std::move(files));
    overlay->setCard(card);
    overlay->open();
    return overlay;
}

}  // namespace corvina
