// The fan chart as pure geometry: the cells' angles and the rings' radii for
// each shape, who stands in which cell (repeats and their hidden ancestry
// included), and the rule of its texts checked from the layout's own
// measures in the real fonts: none under six points, none outside its
// cell, every name either written whole or listed under its cell's number.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "charts/fan/fan_ancestors.h"
#include "charts/fan/fan_geometry.h"
#include "charts/fan/fan_layout.h"
#include "family/family.h"
#include "printing/canvas.h"

namespace kinrow::fan {
namespace {

using family::FamilyTree;
using family::PersonId;

// A family tree made in a few lines.
struct TreeMaker {
  FamilyTree tree;

  PersonId person(const std::string& given, const std::string& surname, int born = 0, int died = 0,
                  const std::string& place = "") {
    family::Person p;
    p.rin = tree.size() + 1;
    p.names.push_back(family::Name{given, surname, "", "", ""});
    if (born != 0 || !place.empty()) {
      family::Event e;
      e.kind = family::EventKind::Birth;
      e.date.kind = born != 0 ? family::Date::Kind::Exact : family::Date::Kind::None;
      e.date.first.year = born;
      e.place.text = place;
      p.events.push_back(e);
    }
    if (died != 0) {
      family::Event e;
      e.kind = family::EventKind::Death;
      e.date.kind = family::Date::Kind::Exact;
      e.date.first.year = died;
      p.events.push_back(e);
    }
    tree.people.push_back(p);
    return tree.size() - 1;
  }
  void parents(PersonId child, PersonId father, PersonId mother) {
    family::Family f;
    f.number = static_cast<int>(tree.families.size()) + 1;
    f.partner1 = father;
    f.partner2 = mother;
    f.children.push_back({child, family::ChildRelation::Birth});
    tree.families.push_back(f);
    tree.people[static_cast<std::size_t>(child)].birthFamily = static_cast<family::FamilyId>(tree.families.size()) - 1;
    tree.people[static_cast<std::size_t>(child)].parentFamilies.push_back(tree.families.back().number - 1);
  }
};

const printing::Canvas& canvas() {
  static const printing::Canvas c;
  return c;
}

constexpr PageSize A4Landscape{841.89, 595.276};
constexpr PageSize A4{595.276, 841.89};

// A population of `generations` generations of `width` persons, each
// person's parents a couple of the generation before drawn at random, so
// lines run together as in a real village; names of many letters and
// scripts, places of several jurisdictions, dates with every qualifier.
// Person 0 is of the youngest.
FamilyTree population(int generations, int width, unsigned seed) {
  static const std::vector<std::string> givens{"Daniel",  "Élodie", "Åsa",   "Þórunn", "Mary Ann", "Jean-Baptiste",
                                               "Zoë",     "Ólafur", "Li",    "Rosalind Margaret", "Ngozi", "José"};
  static const std::vector<std::string> surnames{"Ashford", "Müller", "O'Connor", "Van der Berg", "Nguyễn",
                                                 "Łukasiewicz", "李", "Smith", "Fitzgerald-Whitmore", "Dubé"};
  static const std::vector<std::string> places{"Springfield, Sangamon, Illinois, USA", "Québec", "Ørsta, Møre og Romsdal",
                                               "", "Kraków, Małopolskie, Poland"};
  std::mt19937 random(seed);
  TreeMaker m;
  for (int g = 0; g < generations; ++g) {
    for (int i = 0; i < width; ++i) {
      const int born = 2000 - 25 * g - static_cast<int>(random() % 10);
      const PersonId p = m.person(givens[random() % givens.size()], surnames[random() % surnames.size()],
                                  random() % 7 ? born : 0, random() % 3 ? born + 60 : 0, places[random() % places.size()]);
      // The one-word qualifiers in turn, so the random choices stay as
      // they were ("Bet 1850 and 1851" has a test of its own).
      using K = family::Date::Kind;
      static constexpr K kinds[] = {K::Exact, K::About, K::Before, K::Exact, K::After, K::Exact, K::Estimated};
      for (family::Event& e : m.tree.people[static_cast<std::size_t>(p)].events)
        if (e.date.known())
          e.date.kind = kinds[static_cast<std::size_t>(p + (e.kind == family::EventKind::Death ? 3 : 0)) % std::size(kinds)];
    }
  }
  // Generation g's person i has parents 2k and 2k + 1 of generation g + 1
  // (men at even places, women at odd), some unknown.
  for (int g = 0; g + 1 < generations; ++g) {
    for (int i = 0; i < width; ++i) {
      if (random() % 20 == 0) continue;
      const int couple = static_cast<int>(random() % static_cast<unsigned>(width / 2));
      m.parents(g * width + i, (g + 1) * width + 2 * couple, (g + 1) * width + 2 * couple + 1);
    }
  }
  return m.tree;
}

TEST(FanGeometry, CellsOfEqualAngleFatherBeforeMotherClockwise) {
  struct Case {
    Shape shape;
    double start, sweep;
  };
  for (const Case& c : {Case{Shape::Full, 90, 360}, Case{Shape::Half, 180, 180}, Case{Shape::Quarter, 270, 90}}) {
    SCOPED_TRACE(static_cast<int>(c.shape));
    EXPECT_DOUBLE_EQ(sweepOf(c.shape).start, c.start);
    EXPECT_DOUBLE_EQ(cellSweep(c.shape, 1).sweep, c.sweep);
    for (std::uint32_t n = 2; n < (1u << 12); ++n) {
      const int g = generationOf(n);
      const std::uint32_t first = 1u << (g - 1);
      const Sweep cell = cellSweep(c.shape, n);
      ASSERT_NEAR(cell.sweep, c.sweep / first, 1e-9) << n;
      ASSERT_NEAR(cell.start, c.start + (n - first) * c.sweep / first, 1e-9) << n;
    }
    // A person's cell is exactly the father's (first, clockwise) and the
    // mother's side by side.
    for (std::uint32_t n = 1; n < (1u << 11); ++n) {
      const Sweep child = cellSweep(c.shape, n), father = cellSweep(c.shape, 2 * n), mother = cellSweep(c.shape, 2 * n + 1);
      ASSERT_NEAR(father.start, child.start, 1e-9);
      ASSERT_NEAR(mother.start, father.start + father.sweep, 1e-9);
      ASSERT_NEAR(mother.start + mother.sweep, child.start + child.sweep, 1e-9);
    }
  }
  // The half fan's father on the left, the mother on the right of the top.
  EXPECT_DOUBLE_EQ(cellSweep(Shape::Half, 2).start, 180);
  EXPECT_DOUBLE_EQ(cellSweep(Shape::Half, 3).start, 270);
  EXPECT_TRUE(withinSweep(359.9, cellSweep(Shape::Half, 3)));
  EXPECT_FALSE(withinSweep(10, cellSweep(Shape::Half, 3)));
  EXPECT_TRUE(withinSweep(45, cellSweep(Shape::Full, 3)));  // 270 to 450
}

TEST(FanAncestors, EachCellByItsNumberUnknownParentsEmpty) {
  TreeMaker m;
  const PersonId base = m.person("Daniel", "Ashford");
  const PersonId father = m.person("Robert", "Ashford");
  const PersonId mother = m.person("Renée", "LeBlanc");
  const PersonId grandfather = m.person("William", "Ashford");
  m.parents(base, father, mother);
  m.parents(father, grandfather, family::NoPerson);
  const FanAncestors fan = walkAncestors(m.tree, base, 4);
  ASSERT_EQ(fan.cells.size(), 15u);
  EXPECT_EQ(fan.at(1).person, base);
  EXPECT_EQ(fan.at(2).person, father);
  EXPECT_EQ(fan.at(3).person, mother);
  EXPECT_EQ(fan.at(4).person, grandfather);
  EXPECT_EQ(fan.at(4).kind, CellKind::Person);
  for (std::uint32_t n : {5u, 6u, 7u, 8u, 9u, 10u, 15u}) EXPECT_EQ(fan.at(n).kind, CellKind::Unknown) << n;
  EXPECT_EQ(fan.count(2, CellKind::Person), 2);
  EXPECT_EQ(fan.count(3, CellKind::Person), 1);
  EXPECT_EQ(fan.count(4, CellKind::Unknown), 8);
  EXPECT_THROW(walkAncestors(m.tree, base, 1), std::invalid_argument);
  EXPECT_THROW(walkAncestors(m.tree, base, 17), std::invalid_argument);
  EXPECT_THROW(walkAncestors(m.tree, 99, 4), std::invalid_argument);
}

TEST(FanAncestors, CousinsWhoMarriedShareGrandparentsDrawnOnce) {
  // The father (2) and the mother (3) are first cousins: the father's
  // father (4) and the mother's mother (7) are brother and sister, children
  // of one couple, who stand at 8 and 9 and again at 14 and 15.
  TreeMaker m;
  const PersonId base = m.person("Ann", "Gray");
  const PersonId father = m.person("Tom", "Gray"), mother = m.person("Eve", "Hall");
  const PersonId ff = m.person("Sam", "Gray"), fm = m.person("Ida", "Low");
  const PersonId mf = m.person("Abe", "Hall"), mm = m.person("Joy", "Gray");
  const PersonId old = m.person("Old", "Gray"), oldWife = m.person("Meg", "Ross");
  const PersonId oldFather = m.person("Elder", "Gray");
  m.parents(base, father, mother);
  m.parents(father, ff, fm);
  m.parents(mother, mf, mm);
  m.parents(ff, old, oldWife);
  m.parents(mm, old, oldWife);
  m.parents(old, oldFather, family::NoPerson);
  const FanAncestors fan = walkAncestors(m.tree, base, 6);
  EXPECT_EQ(fan.at(8).kind, CellKind::Person);
  EXPECT_EQ(fan.at(9).kind, CellKind::Person);
  EXPECT_EQ(fan.at(14).kind, CellKind::Repeat);
  EXPECT_EQ(fan.at(14).first, 8u);
  EXPECT_EQ(fan.at(15).first, 9u);
  EXPECT_EQ(fan.at(14).person, old);
  EXPECT_EQ(fan.at(16).person, oldFather);  // drawn above the full cell
  for (std::uint32_t n : {28u, 29u, 30u, 31u, 56u, 63u}) EXPECT_EQ(fan.at(n).kind, CellKind::Hidden) << n;
  // Each generation: the cells known are the ancestors reached by a line
  // that passes no repeat.
  EXPECT_EQ(fan.count(4, CellKind::Person), 2);
  EXPECT_EQ(fan.count(4, CellKind::Repeat), 2);
  EXPECT_EQ(fan.count(5, CellKind::Person), 1);
  EXPECT_EQ(fan.count(5, CellKind::Hidden), 4);
}

TEST(FanAncestors, APersonAmongHisOwnAncestorsEndsAtARepeat) {
  TreeMaker m;
  const PersonId a = m.person("Loop", "One"), b = m.person("Loop", "Two");
  m.parents(a, b, family::NoPerson);
  m.parents(b, a, family::NoPerson);
  const FanAncestors fan = walkAncestors(m.tree, a, 16);
  EXPECT_EQ(fan.at(2).kind, CellKind::Person);
  EXPECT_EQ(fan.at(4).kind, CellKind::Repeat);
  EXPECT_EQ(fan.at(4).first, 1u);
  EXPECT_EQ(fan.at(8).kind, CellKind::Hidden);
  EXPECT_EQ(fan.cells.size(), 65535u);
}

TEST(FanAncestors, KnownCellsAreTheAncestorsOfEachGeneration) {
  const FamilyTree tree = population(14, 600, 7);
  const FanAncestors fan = walkAncestors(tree, 0, 12);
  // Counted again by walking every line, each person once at the first
  // place reached breadth first.
  std::vector<std::pair<PersonId, bool>> ring{{0, true}};  // the person and whether drawn in full
  std::set<PersonId> seen{0};
  for (int g = 2; g <= 12; ++g) {
    std::vector<std::pair<PersonId, bool>> next;
    int full = 0, repeats = 0;
    for (const auto& [p, drawn] : ring) {
      for (PersonId parent : {p >= 0 && drawn ? tree.father(p) : family::NoPerson,
                              p >= 0 && drawn ? tree.mother(p) : family::NoPerson}) {
        const bool known = parent != family::NoPerson;
        const bool first = known && seen.insert(parent).second;
        full += first ? 1 : 0;
        repeats += known && !first ? 1 : 0;
        next.emplace_back(known ? parent : family::NoPerson, first);
      }
    }
    EXPECT_EQ(fan.count(g, CellKind::Person), full) << "generation " << g;
    EXPECT_EQ(fan.count(g, CellKind::Repeat), repeats) << "generation " << g;
    ring = std::move(next);
  }
  EXPECT_GT(fan.count(12, CellKind::Repeat), 0);  // the population's lines run together
}

// Every rule a laid-out fan keeps, checked from its geometry and the
// canvas's own measure.
void expectReadable(const FanLayout& layout, const FanAncestors& fan, const PeopleTexts& people) {
  const picture::TextMeasure& m = canvas().measure();
  const FanPage& page = layout.pages.at(0);
  ASSERT_EQ(page.cells.size(), fan.cells.size());
  std::map<std::uint32_t, const FanCell*> cells;
  for (const FanCell& c : page.cells) cells[c.number] = &c;
  // The rings: one after the other, every cell of a ring on its radii and
  // at its number's angles, the fan inside the page.
  for (int g = 1; g <= fan.generations; ++g) {
    EXPECT_LT(layout.rings.inner(g), layout.rings.outer(g)) << g;
    for (std::uint32_t n = 1u << (g - 1); n < (1u << g); ++n) {
      const FanCell& c = *cells.at(n);
      ASSERT_DOUBLE_EQ(c.inner, layout.rings.inner(g));
      ASSERT_DOUBLE_EQ(c.outer, layout.rings.outer(g));
      ASSERT_DOUBLE_EQ(c.sweep.start, cellSweep(layout.shape, n).start);
      ASSERT_EQ(c.kind, fan.at(n).kind);
    }
  }
  const double r = layout.rings.outers.back();
  const Sweep whole = sweepOf(layout.shape);
  for (double a = whole.start; a <= whole.start + whole.sweep; a += 1) {
    const Point p = pointAt(layout.centre, r, a);
    EXPECT_GE(p.x, -1e-6);
    EXPECT_LE(p.x, layout.page.width + 1e-6);
    EXPECT_GE(p.y, -1e-6);
    EXPECT_LE(p.y, layout.page.height + 1e-6);
  }
  std::set<std::uint32_t> written;
  for (const FanText& t : page.texts) {
    SCOPED_TRACE(t.text + " in cell " + std::to_string(t.cell));
    EXPECT_GE(t.size, SmallestText);
    const double w = m.width(t.text, picture::Font{t.size, t.bold});
    EXPECT_NEAR(t.width, w, 0.02 + w * 2e-4);  // Pango's rounding at each size
    if (t.cell == 0) continue;
    written.insert(t.cell);
    const FanCell& c = *cells.at(t.cell);
    const TextExtent e = extentOf(t, layout.centre, w);
    if (t.path == TextPath::Arc) {
      EXPECT_GE(e.innerRadius, c.inner - 1e-6);
      EXPECT_LE(e.outerRadius, c.outer + 1e-6);
      EXPECT_TRUE(withinSweep(e.sweep.start, c.sweep) && withinSweep(e.sweep.start + e.sweep.sweep, c.sweep));
      EXPECT_LE(e.sweep.sweep, c.sweep.sweep);
      continue;
    }
    for (const Point& p : e.outline) {
      const Polar polar = polarOf(layout.centre, p);
      ASSERT_GE(polar.radius, c.inner - 1e-6);
      ASSERT_LE(polar.radius, c.outer + 1e-6);
      if (t.cell > 1) {
        ASSERT_TRUE(withinSweep(polar.degrees, c.sweep, 1e-6)) << polar.degrees;
      }
      if (t.cell == 1 && layout.shape != Shape::Full) {
        ASSERT_LE(p.y, layout.centre.y + 1e-6);
      }
      if (t.cell == 1 && layout.shape == Shape::Quarter) {
        ASSERT_GE(p.x, layout.centre.x - 1e-6);
      }
    }
  }
  // A known person's cell shows the name or the number; a numbered one is
  // in the list under that number, with the name; nothing else is listed.
  std::map<std::uint32_t, std::string> listed;
  for (const ListedName& l : layout.listed) listed[l.number] = l.text;
  for (const FanCell& c : page.cells) {
    const bool known = c.kind == CellKind::Person || c.kind == CellKind::Repeat;
    EXPECT_EQ(known, written.contains(c.number)) << c.number;
    EXPECT_EQ(known, c.written != Written::Nothing) << c.number;
    EXPECT_EQ(c.written == Written::Number, listed.contains(c.number)) << c.number;
    if (c.written == Written::Number) {
      EXPECT_EQ(listed[c.number].rfind(people.at(fan.at(c.number).person).name, 0), 0u) << listed[c.number];
      if (c.kind == CellKind::Repeat) {
        EXPECT_NE(listed[c.number].find("= no. " + std::to_string(fan.at(c.number).first)), std::string::npos);
      }
    }
    if (c.kind == CellKind::Hidden) {
      EXPECT_EQ(c.fill, picture::Colour::grey(0.5));
    }
  }
  // The repeats that show their name say where it stands in full.
  for (const FanText& t : page.texts) {
    if (t.cell == 0 || fan.at(t.cell).kind != CellKind::Repeat || cells.at(t.cell)->written != Written::Name) continue;
    bool says = false;
    for (const FanText& other : page.texts)
      says = says || (other.cell == t.cell && other.text == "= no. " + std::to_string(fan.at(t.cell).first));
    EXPECT_TRUE(says) << t.cell;
  }
  // The list holds every listed number once, at the foot of the fan's
  // page or on pages of its own; the page's own texts (title, legend,
  // list) stay off the fan and on the paper.
  std::multiset<std::uint32_t> entries;
  for (std::size_t p = 0; p < layout.pages.size(); ++p) {
    if (p > 0) {
      EXPECT_TRUE(layout.pages[p].cells.empty());
    }
    for (const FanText& t : layout.pages[p].texts) {
      if (t.listed != 0) entries.insert(t.listed);
      if (t.cell != 0) continue;
      EXPECT_GE(t.size, SmallestText);
      EXPECT_GE(t.at.x, 0);
      EXPECT_LE(t.at.x + t.width, layout.page.width + 1e-6);
      if (p > 0) continue;
      for (const Point& q : extentOf(t, layout.centre, t.width).outline) {
        const Polar polar = polarOf(layout.centre, q);
        ASSERT_FALSE(polar.radius < r && withinSweep(polar.degrees, whole)) << t.text << " over the fan";
        ASSERT_LE(q.y, layout.page.height);
      }
    }
  }
  EXPECT_EQ(entries.size(), layout.listed.size());
  for (const ListedName& l : layout.listed) EXPECT_EQ(entries.count(l.number), 1u) << l.number;
}

TEST(FanLayout, EveryShapeOfASmallTreeOnA4) {
  ASSERT_TRUE(canvas().ready()) << canvas().problem();
  const FamilyTree tree = population(8, 60, 3);
  const FanAncestors fan = walkAncestors(tree, 0, 6);
  const PeopleTexts people = peopleTexts(tree, fan);
  for (Shape shape : {Shape::Full, Shape::Half, Shape::Quarter}) {
    SCOPED_TRACE(static_cast<int>(shape));
    const FanResult r = layOutFan(fan, people, shape == Shape::Half ? A4Landscape : A4,
                                  FanOptions{shape, Colouring::Line}, canvas().measure());
    ASSERT_TRUE(r.layout) << r.problem;
    expectReadable(*r.layout, fan, people);
    // Six generations on A4: every name is written, the inner rings with
    // their years along the arc.
    EXPECT_TRUE(r.layout->listed.empty()) << (r.layout->listed.empty() ? "" : r.layout->listed[0].text + " no. " + std::to_string(r.layout->listed[0].number));
    bool arcYears = false;
    for (const FanText& t : r.layout->pages[0].texts)
      arcYears = arcYears || (t.path == TextPath::Arc && t.text.find("b. ") == 0);
    EXPECT_TRUE(arcYears);
  }
}

TEST(FanLayout, OuterRingsRadialNeverUpsideDown) {
  const FamilyTree tree = population(10, 300, 5);
  const FanAncestors fan = walkAncestors(tree, 0, 8);
  const PeopleTexts people = peopleTexts(tree, fan);
  for (Shape shape : {Shape::Full, Shape::Half}) {
    const FanResult r = layOutFan(fan, people, std::nullopt, FanOptions{shape, Colouring::Line}, canvas().measure());
    ASSERT_TRUE(r.layout) << r.problem;
    int radial = 0, lastArc = 0, firstRadial = 99;
    for (const FanText& t : r.layout->pages[0].texts) {
      if (t.cell == 0) continue;
      const int g = generationOf(t.cell);
      if (!t.digits) {
        if (t.path == TextPath::Arc) lastArc = std::max(lastArc, g);
        if (t.path == TextPath::Radial) firstRadial = std::min(firstRadial, g);
      }
      if (t.path == TextPath::Radial) {
        ++radial;
        // The letters' tops never point down the page: the baseline's
        // direction has a right-going part, or goes straight up.
        const double a = t.angle * std::numbers::pi / 180;
        EXPECT_TRUE(std::cos(a) > 1e-9 || std::sin(a) < 0) << t.text << " at " << t.angle;
      }
      if (t.path == TextPath::Arc) {
        const bool below = std::sin(t.angle * std::numbers::pi / 180) > 1e-9;
        EXPECT_EQ(t.inward, below) << t.text;
      }
    }
    EXPECT_GT(radial, 100);
    // The names go along the arcs in the inner rings, along the radii in
    // every ring beyond.
    EXPECT_GE(lastArc, 3);
    EXPECT_LT(lastArc, firstRadial);
    for (const FanText& t : r.layout->pages[0].texts)
      if (t.cell != 0 && generationOf(t.cell) == 8) {
        EXPECT_EQ(t.path, TextPath::Radial) << t.text;
      }
  }
}

TEST(FanLayout, NamesThatDoNotFitAreNumberedAndListed) {
  // Eight generations on A4 leave the outer ring's names no room: the
  // cells show their numbers, the list names the people.
  const FamilyTree tree = population(10, 400, 11);
  const FanAncestors fan = walkAncestors(tree, 0, 8);
  const PeopleTexts people = peopleTexts(tree, fan);
  const FanResult r = layOutFan(fan, people, A4Landscape, FanOptions{}, canvas().measure());
  ASSERT_TRUE(r.layout) << r.problem;
  expectReadable(*r.layout, fan, people);
  EXPECT_GT(r.layout->listed.size(), 10u);
  ASSERT_GE(r.layout->pages.size(), 2u);
  // No name is ever cut short.
  for (const FanText& t : r.layout->pages[0].texts) EXPECT_EQ(t.text.find(picture::Ellipsis), std::string::npos);
}

TEST(FanLayout, APageTooSmallIsRefusedNotFilledWithTinyText) {
  const FamilyTree tree = population(12, 400, 13);
  const FanAncestors fan = walkAncestors(tree, 0, 11);
  const PeopleTexts people = peopleTexts(tree, fan);
  const FanResult r = layOutFan(fan, people, A4Landscape, FanOptions{}, canvas().measure());
  EXPECT_FALSE(r.layout);
  EXPECT_NE(r.problem.find("too small"), std::string::npos) << r.problem;
  // Made to its measure, the same fan is read.
  const FanResult fitted = layOutFan(fan, people, std::nullopt, FanOptions{}, canvas().measure());
  ASSERT_TRUE(fitted.layout) << fitted.problem;
  EXPECT_GT(fitted.layout->page.width, A4Landscape.width);
  expectReadable(*fitted.layout, fan, people);
}

TEST(FanLayout, TwelveGenerationsOfALargeTree) {
  // 14 generations of 4,600 people, 64,400 in all, lines running together.
  const FamilyTree tree = population(14, 4600, 17);
  const FanAncestors fan = walkAncestors(tree, 0, 12);
  const PeopleTexts people = peopleTexts(tree, fan);
  for (Shape shape : {Shape::Full, Shape::Half}) {
    SCOPED_TRACE(static_cast<int>(shape));
    const FanResult r = layOutFan(fan, people, std::nullopt, FanOptions{shape, Colouring::Generation}, canvas().measure());
    ASSERT_TRUE(r.layout) << r.problem;
    expectReadable(*r.layout, fan, people);
    // Made to its measure, most of the 12th generation's names are written.
    int named = 0, known = 0;
    for (const FanCell& c : r.layout->pages[0].cells) {
      if (generationOf(c.number) != 12 || c.written == Written::Nothing) continue;
      ++known;
      named += c.written == Written::Name ? 1 : 0;
    }
    EXPECT_GT(known, 1000);
    EXPECT_GE(named, known * 8 / 10);
    const picture::Picture picture = fanPicture(*r.layout);
    EXPECT_EQ(picture.pages.size(), r.layout->pages.size());
  }
}

TEST(FanLayout, ColourByLineGenerationOrNone) {
  const FamilyTree tree = population(8, 60, 19);
  const FanAncestors fan = walkAncestors(tree, 0, 5);
  const PeopleTexts people = peopleTexts(tree, fan);
  const auto layout = [&](Colouring colouring) {
    return *layOutFan(fan, people, A4Landscape, FanOptions{Shape::Half, colouring}, canvas().measure()).layout;
  };
  const FanLayout line = layout(Colouring::Line), generation = layout(Colouring::Generation),
                  none = layout(Colouring::None);
  const auto fill = [](const FanLayout& l, std::uint32_t n) { return l.pages[0].cells[n - 1].fill; };
  // By line: a grandparent's ancestors share the grandparent's tint.
  for (std::uint32_t g = 4; g <= 7; ++g) {
    if (fan.at(g).kind != CellKind::Person) continue;
    EXPECT_TRUE(fill(line, g));
    for (std::uint32_t n = g * 2; n < g * 2 + 2; ++n)
      if (fan.at(n).kind == CellKind::Person) {
        EXPECT_EQ(fill(line, n), fill(line, g));
      }
  }
  EXPECT_FALSE(fill(line, 1));
  EXPECT_NE(fill(line, 4), fill(line, 5));
  // By generation: a ring one tint.
  if (fan.at(8).kind == CellKind::Person && fan.at(15).kind == CellKind::Person) {
    EXPECT_EQ(fill(generation, 8), fill(generation, 15));
  }
  EXPECT_NE(fill(generation, 4), fill(generation, 8));
  // The tints of the lines are told apart in grey too.
  std::set<int> greys;
  for (std::uint32_t g = 4; g <= 7; ++g) {
    if (!fill(line, g)) continue;
    const picture::Colour c = *fill(line, g);
    greys.insert(static_cast<int>(std::lround(100 * (0.2126 * c.red + 0.7152 * c.green + 0.0722 * c.blue)) / 5));
  }
  std::size_t tinted = 0;
  for (std::uint32_t g = 4; g <= 7; ++g) tinted += fill(line, g) ? 1 : 0;
  EXPECT_EQ(greys.size(), tinted);
  for (const FanCell& c : none.pages[0].cells)
    if (c.kind != CellKind::Hidden) {
      EXPECT_FALSE(c.fill) << c.number;
    }
  // The legend names the lines when they carry colour, not without.
  const auto legend = [](const FanLayout& l) {
    std::string all;
    for (const FanText& t : l.pages[0].texts) all += t.text + "\n";
    return all;
  };
  EXPECT_NE(legend(line).find("the line of the father's father"), std::string::npos);
  EXPECT_NE(legend(generation).find("generation 2\n"), std::string::npos);
  EXPECT_EQ(legend(none).find("the line of"), std::string::npos);
  EXPECT_EQ(legend(none).find("generation 2"), std::string::npos);
}

TEST(FanLayout, TextFromTheDataIsDrawable) {
  TreeMaker m;
  const PersonId base = m.person("Ann\x1b[2J", "Gray\x07", 1900, 1950, "Bad\x01Place");
  const FanAncestors fan = walkAncestors(m.tree, base, 3);
  const PeopleTexts people = peopleTexts(m.tree, fan);
  EXPECT_EQ(people.at(base).name.find('\x1b'), std::string::npos);
  EXPECT_EQ(people.at(base).birthPlace.find('\x01'), std::string::npos);
  EXPECT_EQ(people.at(base).years, "1900\xE2\x80\x93" "1950");
}

TEST(FanLayout, TheYearsKeepTheirQualifiers) {
  TreeMaker m;
  const PersonId base = m.person("Ann", "Gray", 1900, 1950);
  const PersonId father = m.person("Tom", "Gray", 1870);
  const PersonId mother = m.person("Eve", "Hall", 0, 1940);
  m.parents(base, father, mother);
  m.tree.people[static_cast<std::size_t>(base)].events[0].date.kind = family::Date::Kind::About;
  m.tree.people[static_cast<std::size_t>(base)].events[1].date.kind = family::Date::Kind::Before;
  family::Date& between = m.tree.people[static_cast<std::size_t>(father)].events[0].date;
  between.kind = family::Date::Kind::Between;
  between.second.year = 1871;
  m.tree.people[static_cast<std::size_t>(mother)].events[0].date.kind = family::Date::Kind::After;
  const PeopleTexts people = peopleTexts(m.tree, walkAncestors(m.tree, base, 2));
  EXPECT_EQ(people.at(base).years, "Abt 1900\xE2\x80\x93" "Bef 1950");
  EXPECT_EQ(people.at(base).birthYear, "Abt 1900");
  EXPECT_EQ(people.at(father).years, "b. Bet 1870 and 1871");
  EXPECT_EQ(people.at(mother).years, "d. Aft 1940");
}

}  // namespace
}  // namespace kinrow::fan
