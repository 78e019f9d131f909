/*
 * Builds the code-and-name dialog from its spec and ties both edits to the caller's table. Typed
 * text lands in that row, so no value is passed back. TCodeTable::runDialog shows the order: bind,
 * setFocusOnCode, open the row, placeAt if wanted, showModal, then post.
 */
#include "master/codeeditdialog.h"

#include "master/keytap.h"

#include <QGridLayout>

TCodeEditDialog::TCodeEditDialog(CodeEditSpec spec, QWidget* parent)
    : ui::Form(parent), m_spec(std::move(spec)) {
    // Read from m_spec from here on: the spec parameter has been moved from.
    setObjectName(m_spec.name);
    setCaption(m_spec.caption);
    setBorder(Border::Dialog);
    auto* grid = new QGridLayout(this);
    Label1 = new QLabel(m_spec.codeLabel, this);
    Label2 = new QLabel(m_spec.nameLabel, this);
    edkod = new ui::DBEdit(this);
    edkod->setObjectName(QStringLiteral("edkod"));
    edkod->setFixedWidth(110);
    ednev = new ui::DBEdit(this);
    ednev->setObjectName(QStringLiteral("ednev"));
    ednev->setMinimumWidth(300);
    BitBtn1 = new QPushButton(m_spec.buttonCaption, this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(edkod, 1, 0);
    grid->addWidget(ednev, 1, 1);
    grid->addWidget(BitBtn1, 2, 1, Qt::AlignRight);
    setModalResult(BitBtn1, QDialog::Accepted);
    if (m_spec.enterWalk) {
        // Only Enter on the closing button closes.
        master::onEnter(edkod, [this] { ednev->setFocus(); });
        master::onEnter(ednev, [this] { BitBtn1->setFocus(); });
    }
}

TCodeEditDialog::~TCodeEditDialog() = default;

void TCodeEditDialog::bind(db::DataSet* table) {
    edkod->bind(table, m_spec.keyField);
    ednev->bind(table, m_spec.nameField);
}

void TCodeEditDialog::placeAt(const QPoint& topLeft) {
    move(topLeft);
    m_placed = true;
}

// The flag keeps its value between shows, so an owner that reuses the dialog sets it before each
// one.
void TCodeEditDialog::formActivate() {
    if (m_focusCode)
        edkod->setFocus();
    else
        ednev->setFocus();
}

#include "moc_codeeditdialog.cpp"
