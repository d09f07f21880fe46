// Character vectors as lists and sets of names, through the library edge.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "flib/textvec_abi.h"

namespace {

// A character vector of fixed element length with room for `capacity` elements.
struct CharVector {
  std::int32_t length;
  std::string buffer;
  // Elements in use, which may be fewer than the buffer has room for. The library calls that add
  // or remove elements update it through its address.
  std::int32_t n;

  // Elements lie end to end without separators, element k (from 0) starting at k * length. Each
  // must fit in elementLength, because replace writes all its characters and a longer one would
  // run into the next slot. A capacity below the number of elements is raised to that number.
  CharVector(std::int32_t elementLength, const std::vector<std::string>& elements, std::size_t capacity = 0)
      : length(elementLength), n(static_cast<std::int32_t>(elements.size())) {
    buffer.assign(std::max(capacity, elements.size()) * static_cast<std::size_t>(length), ' ');
    for (std::size_t k = 0; k < elements.size(); ++k) {
      buffer.replace(k * static_cast<std::size_t>(length), elements[k].size(), elements[k]);
    }
  }
  // Every element held in the buffer, trailing blanks removed.
  std::vector<std::string> all() const {
    // The slot count comes from the buffer size, not from n, so tests also see what a call left in
    // the slots beyond the elements in use.
    std::vector<std::string> out;
    for (std::size_t k = 0; k < buffer.size() / static_cast<std::size_t>(length); ++k) {
      std::string e = buffer.substr(k * static_cast<std::size_t>(length), static_cast<std::size_t>(length));
      // For an all-blank slot find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
      // slot is erased and reads as "".
      e.erase(e.find_last_not_of(' ') + 1);
      out.push_back(e);
    }
    return out;
  }
};

TEST(TextVector, Find) {
  // "abc" stands at 2 and 3, so the expected position 2 shows that the first match wins.
  const CharVector v(8, {"x", "abc", "abc"});
  struct Case {
    std::string text;
    bool found;
    std::int32_t pos;
  };
  for (const Case& c : {Case{"abc", true, 2}, Case{"abc     ", true, 2}, Case{"ABC", false, 0}, Case{" abc", false, 0}}) {
    std::int32_t pos = -1;
    EXPECT_EQ(FINDSTR(&v.n, v.buffer.data(), v.length, c.text.data(), static_cast<std::int32_t>(c.text.size()), &pos),
              c.found);
    EXPECT_EQ(pos, c.pos);
  }
  const std::int32_t zero = 0;
  std::int32_t pos = -1;
  // The buffer does hold "x" at position 1, but a count of 0 means no element may be looked at.
  // The position must still be set, to 0.
  EXPECT_FALSE(FINDSTR(&zero, v.buffer.data(), v.length, "x", 1, &pos));
  EXPECT_EQ(pos, 0);
}

TEST(TextVector, AddMissing) {
  CharVector v(4, {"a", "x"}, 5);
  const CharVector others(4, {"x", "y", "x"});
  // "x" is already there and "y" is appended once, so n goes from 2 to 3 and two of the five slots
  // stay blank.
  CVECADD(&v.n, v.buffer.data(), v.length, &others.n, others.buffer.data(), others.length);
  EXPECT_EQ(v.n, 3);
  EXPECT_EQ(v.all(), (std::vector<std::string>{"a", "x", "y", "", ""}));

  CharVector cut(2, {"ab"}, 3);
  const CharVector longer(3, {"abc"});  // compared at its own length, then stored cut
  // At length 3 "abc" differs from "ab", so it counts as missing. Storing it in a slot of 2 cuts
  // it to "ab", which is why the list ends up holding "ab" twice.
  CVECADD(&cut.n, cut.buffer.data(), cut.length, &longer.n, longer.buffer.data(), longer.length);
  EXPECT_EQ(cut.n, 2);
  EXPECT_EQ(cut.all(), (std::vector<std::string>{"ab", "ab", ""}));
}

TEST(TextVector, RepeatsFoundAndRemoved) {
  const CharVector abab(1, {"a", "b", "a", "b"});
  // Each element that has an equal elsewhere is counted, first occurrences included: a, b, a, b
  // gives 4, not 2.
  EXPECT_EQ(CVECDUP(&abab.n, abab.buffer.data(), abab.length), 4);
  const CharVector abc(1, {"a", "b", "c"});
  EXPECT_EQ(CVECDUP(&abc.n, abc.buffer.data(), abc.length), 0);

  CharVector v(1, {"a", "b", "a", "c", "b"});
  // First occurrences stay in their order and move up; the two slots this frees become blank.
  CVECUNIQ(&v.n, v.buffer.data(), v.length);
  EXPECT_EQ(v.n, 3);
  EXPECT_EQ(v.all(), (std::vector<std::string>{"a", "b", "c", "", ""}));
}

TEST(TextVector, RemoveByLeadingCharacters) {
  struct Case {
    // How many leading characters are compared. With 2, "ab" removes "abc", "abd" and "ab"; with 3
    // the pattern is "ab " and removes only "ab".
    std::int32_t l;
    std::vector<std::string> patterns;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {2, {"ab"}, {"xyz"}},
      {3, {"ab"}, {"abc", "xyz", "abd"}},   // "ab " matches only "ab"
      {1, {"x", "a"}, {}},
      {0, {"q"}, {}},                       // nothing compared: everything matches
      {6, {"xyz"}, {"abc", "abd", "ab"}},   // beyond the element length the texts count as blank
  };
  for (const Case& c : cases) {
    // Rebuilt for each case because CVECDEL edits the vector and its count in place.
    CharVector v(3, {"abc", "xyz", "abd", "ab"});
    const CharVector patterns(2 + 1, c.patterns);
    CVECDEL(&c.l, &v.n, v.buffer.data(), v.length, &patterns.n, patterns.buffer.data(), patterns.length);
    std::vector<std::string> expected = c.kept;
    // Padding with empty strings to the four slots makes the comparison also require that the
    // slots freed by the removal are blank.
    expected.resize(4);
    EXPECT_EQ(v.n, static_cast<std::int32_t>(c.kept.size())) << "l=" << c.l;
    EXPECT_EQ(v.all(), expected) << "l=" << c.l;
  }
}

TEST(TextVector, DisjointAndCount) {
  const CharVector ab(1, {"a", "b"}), cd(1, {"c", "d"}), bc(1, {"b", "c"});
  EXPECT_TRUE(CVDISJ(&ab.n, ab.buffer.data(), 1, &cd.n, cd.buffer.data(), 1));
  EXPECT_FALSE(CVDISJ(&ab.n, ab.buffer.data(), 1, &bc.n, bc.buffer.data(), 1));
  const std::int32_t zero = 0;
  // Both buffers contain "b", but with a count of 0 the first vector has no elements and so shares
  // none.
  EXPECT_TRUE(CVDISJ(&zero, ab.buffer.data(), 1, &bc.n, bc.buffer.data(), 1));

  const CharVector v(2, {"a", "b", "", "c"});
  // Counting stops at the first blank element, so the "c" behind it is not included.
  EXPECT_EQ(NCVEC(v.buffer.data(), v.length), 2);
  const CharVector full(2, {"a", "b", "c"});
  const std::int32_t capacity = 3;
  EXPECT_EQ(NCVEC(full.buffer.data(), full.length, &capacity), 3);  // no blank end: stops at the capacity
  const CharVector tabs(2, {"\t", "b"});
  // An element holding only a TAB ends the count just as a blank one does.
  EXPECT_EQ(NCVEC(tabs.buffer.data(), tabs.length, &capacity), 0);
}

}  // namespace
