/*
 * Lets the user choose a habitat in one of two trees and lists the plant species that go with it.
 * The constructor gets the nodes of both trees from the species library; choosing a habitat later
 * makes TreeView1Change ask the library for its species. plantSpecies_ and the list box hold the
 * same names, and Button1 is enabled once a habitat has delivered them. ShowModal turns the dialog
 * code into one of three outcomes, and ClearPlantSpecies undoes the choice.
 */
#include "vegui/sel_species_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <tuple>

#include "widgets/radio_group.h"

namespace veg {
namespace {

constexpr int kHabitatIndexRole = Qt::UserRole;

QString q(const std::string& text) { return QString::fromStdString(text); }

QTreeWidget* makeTree(const char* name, QWidget* parent) {
  auto* tree = new QTreeWidget(parent);
  tree->setObjectName(name);
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  return tree;
}

}  // namespace

TFormSelSpecies::TFormSelSpecies(const std::string& libraryDirectory, studio::StudioDialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
  setObjectName("FormSelSpecies");
  setWindowTitle("Select vegetation type");
  resize(900, 520);

  Label1 = new QLabel("EUNIS classes and associated vegetation types", this);
  Label1->setObjectName("Label1");
  Label2 = new QLabel("Plant species", this);
  Label2->setObjectName("Label2");
  TreeView1 = makeTree("TreeView1", this);
  TreeView2 = makeTree("TreeView2", this);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  Label1->setBuddy(TreeView1);
  Label2->setBuddy(ListBox1);
  Button1 = new QPushButton("Use these plant species", this);
  Button1->setObjectName("Button1");
  Button2 = new QPushButton("Use all Species in NIMBRA fle", this);
  Button2->setObjectName("Button2");
  for (QPushButton* button : {Button1, Button2})  // the caption whole, with room on both sides
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 24);
  RadioGroup1 = new studio::RadioGroup("RadioGroup1", "Habitat definitions", {"CantrelMap Units", "Annex I Habitats"}, 2, this);

  auto* trees = new QVBoxLayout;
  trees->addWidget(Label1);
  trees->addWidget(TreeView1, 1);
  trees->addWidget(TreeView2, 1);
  auto* species = new QVBoxLayout;
  species->addWidget(Label2);
  species->addWidget(ListBox1, 1);
  auto* lists = new QHBoxLayout;
  lists->addLayout(trees, 3);
  lists->addLayout(species, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(RadioGroup1);
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(buttons);

  // Both trees ask the library; the first failure is shown once and empties both.
  annex_.view = TreeView1;
  units_.view = TreeView2;
  std::string failure;
  std::vector<ClassNode> annexNodes, unitNodes;
  // The number is the classification passed to FillTree: 2 for TreeView1 and 1 for TreeView2.
  for (auto [target, classification, nodes] :
       {std::tuple{&annex_, 2, &annexNodes}, std::tuple{&units_, 1, &unitNodes}}) {
    // Made even after a failure, so that the tree pointer is set for both views; only the queries
    // are skipped then.
    target->tree = std::make_unique<SpeciesTree>(libraryDirectory);
    if (!failure.empty()) continue;
    if (!target->tree->IsBound()) {
      failure = target->tree->LoadFailure();
      continue;
    }
    try {
      // Counted before the call, so a fetch that throws is included.
      ++treeFetches_;
      *nodes = target->tree->FillTree(classification);
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  if (!failure.empty()) {
    dialogs_.ShowMessage(failure);
    annexNodes.clear();
    unitNodes.clear();
  }
  fill(annex_, annexNodes);
  fill(units_, unitNodes);

  Button1->setEnabled(false);
  Button1->setDefault(true);
  // The radio group is not connected yet, so setting item 1 below does not run RadioGroup1Click;
  // the other tree has to be hidden here.
  TreeView2->hide();
  RadioGroup1->SetItemIndex(1);

  // Both trees share one handler. The view is passed along because a habitat index has a meaning
  // only within its own tree.
  for (QTreeWidget* view : {TreeView1, TreeView2})
    connect(view, &QTreeWidget::currentItemChanged, this,
            [this, view](QTreeWidgetItem* current) { TreeView1Change(view, current); });
  connect(RadioGroup1, &studio::RadioGroup::itemChanged, this, &TFormSelSpecies::RadioGroup1Click);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  // A third dialog code beside accept and reject; it must differ from both for ShowModal to tell
  // them apart.
  connect(Button2, &QPushButton::clicked, this, [this] { done(kUseAllSpecies); });
  ListBox1->installEventFilter(this);
}

// Defined where SpeciesTree is a complete type, which the unique_ptr in each view needs for the
// deletion.
TFormSelSpecies::~TFormSelSpecies() = default;

void TFormSelSpecies::fill(HabitatView& target, const std::vector<ClassNode>& nodes) {
  target.view->clear();
  target.habitats.clear();
  for (const ClassNode& node : nodes) {
    auto* classItem = new QTreeWidgetItem(target.view, {q(node.text)});
    for (const HabitatNode& habitat : node.habitats) {
      auto* item = new QTreeWidgetItem(classItem, {q(habitat.text)});
      // The index runs on over all classes of the tree: if the first class has two habitats, the
      // first one of the second class gets 2. It is the size before push_back, so this order must
      // stay.
      item->setData(0, kHabitatIndexRole, static_cast<int>(target.habitats.size()));
      target.habitats.push_back(habitat);
    }
  }
}

TFormSelSpecies::HabitatView* TFormSelSpecies::viewOf(QTreeWidget* view) {
  return view == TreeView1 ? &annex_ : view == TreeView2 ? &units_ : nullptr;
}

void TFormSelSpecies::ClearPlantSpecies() {
  ListBox1->clear();
  plantSpecies_.clear();
  // No habitat is chosen until one is picked again (picking the last one again lists it).
  TreeView1->setCurrentItem(nullptr);
  // Dropping a current item signals a null node, which TreeView1Change ignores.
  TreeView2->setCurrentItem(nullptr);
  Button1->setEnabled(false);
}

HabitatDialogResult TFormSelSpecies::ShowModal() {
  const int result = dialogs_.ExecDialog(*this);
  if (result == QDialog::Accepted) return HabitatDialogResult::UseHabitatSpecies;
  if (result == kUseAllSpecies) return HabitatDialogResult::UseAllSpecies;
  return HabitatDialogResult::Closed;
}

void TFormSelSpecies::RadioGroup1Click(int item) {
  // Only the visibility changes; the species list keeps what was chosen in the tree now hidden.
  TreeView2->setVisible(item == 0);
  TreeView1->setVisible(item == 1);
}

void TFormSelSpecies::TreeView1Change(QTreeWidget* view, QTreeWidgetItem* node) {
  HabitatView* target = viewOf(view);
  // A class row stores no index, and toInt would give 0, the first habitat; the test for a parent
  // prevents that.
  if (!target || !node || !node->parent()) return;  // only a habitat counts
  const int index = node->data(0, kHabitatIndexRole).toInt();
  if (index < 0 || index >= static_cast<int>(target->habitats.size())) return;
  std::vector<std::string> species;
  try {
    // Fetched into a local, so a query that throws leaves plantSpecies_ and Button1 as they were.
    species = target->tree->GetSpecies(target->habitats[static_cast<std::size_t>(index)]);
  } catch (const std::exception& e) {
    dialogs_.ShowMessage(e.what());  // the list keeps its content
    return;
  }
  plantSpecies_ = species;
  ListBox1->clear();
  for (const std::string& name : plantSpecies_) ListBox1->addItem(q(name));
  Button1->setEnabled(true);
}

bool TFormSelSpecies::eventFilter(QObject* watched, QEvent* event) {
  // The species list does not keep the focus; it goes back to the visible tree.
  if (watched == ListBox1 && event->type() == QEvent::FocusIn) {
    (TreeView1->isVisible() || !TreeView2->isVisible() ? TreeView1 : TreeView2)->setFocus();
    // The event is not consumed, so the list box still handles it and its own focus state stays
    // right.
    return false;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace veg
