/*
 * Tests the path from an alphabet to word statistics. generate_words_list builds every word of
 * Word_Length letters, the data string is then read in overlapping windows to count those words,
 * and the entropy is taken from the counts. The list has to be generated before counting, since a
 * word that isn't in it is ignored, and again after the alphabet or the length changes.
 */
#include "numerics/symbolic_dynamics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<Letter_class> letters(const std::vector<std::string>& names) {
    std::vector<Letter_class> out;
    for (const auto& n : names) out.push_back(Letter_class{n});
    return out;
}

// Leaves Count at its default, as lookups go by the letters alone.
Word_class word(const std::vector<std::string>& names) {
    Word_class w;
    w.Letters = letters(names);
    return w;
}

}  // namespace

TEST(SymbolicDynamics, WordsOverAnAlphabet) {
    Symbolic_Dynamics_Class sd;
    sd.Alphabet = letters({"LIA", "LRA", "Focal"});
    sd.Word_Length = 2;
    sd.generate_words_list();
    // 3 letters in 2 places give 3 * 3 = 9 words. Word 5 is 2 + 1 * 3, so letter 2 (Focal) comes
    // first and letter 1 (LRA) second.
    ASSERT_EQ(sd.Words.size(), 9u);
    EXPECT_EQ(sd.Words[0].get_word(), "LIA>LIA");
    EXPECT_EQ(sd.Words[1].get_word(), "LRA>LIA");  // the first letter varies fastest
    EXPECT_EQ(sd.Words[5].get_word(), "Focal>LRA");
    for (const auto& w : sd.Words) EXPECT_EQ(w.Count, 0);
    EXPECT_EQ(word({}).get_word(), "");

    sd.Alphabet.clear();
    sd.generate_words_list();
    EXPECT_TRUE(sd.Words.empty());

    sd.Alphabet = letters({"a"});
    // One letter to the power 0 is one word, the empty one; a negative length gives no words at
    // all.
    sd.Word_Length = 0;
    sd.generate_words_list();
    ASSERT_EQ(sd.Words.size(), 1u);
    EXPECT_TRUE(sd.Words[0].Letters.empty());

    sd.Word_Length = -2;
    sd.generate_words_list();
    EXPECT_TRUE(sd.Words.empty());
}

TEST(SymbolicDynamics, TooManyWordsAreNotGenerated) {
    Symbolic_Dynamics_Class sd;
    sd.Alphabet = letters({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
    sd.Word_Length = 3;
    sd.generate_words_list();
    ASSERT_EQ(sd.Words.size(), 1000u);
    // The digits of 987 read from the lowest up: 7, 8, 9.
    EXPECT_EQ(sd.Words[987].get_word(), "7>8>9");
    sd.Word_Length = 7;  // 10^7 words: more than are ever stored
    sd.generate_words_list();
    EXPECT_TRUE(sd.Words.empty());
    sd.Alphabet = letters({"a", "b"});
    sd.Word_Length = 2000;  // 2^2000 is not even a finite double
    sd.generate_words_list();
    EXPECT_TRUE(sd.Words.empty());
}

TEST(SymbolicDynamics, CountsAndEntropy) {
    Symbolic_Dynamics_Class sd;
    sd.Alphabet = letters({"a", "b"});
    sd.Word_Length = 2;
    sd.generate_words_list();
    // Windows overlap: a>b, b>a, a>b, so four letters give three words.
    sd.Data_String = {"a", "b", "a", "b"};
    sd.calculate_words_occurrences_based_on_data_string();
    ASSERT_EQ(sd.Words.size(), 4u);
    EXPECT_EQ(sd.Words[0].Count, 0);  // a>a
    EXPECT_EQ(sd.Words[1].Count, 1);  // b>a
    EXPECT_EQ(sd.Words[2].Count, 2);  // a>b
    EXPECT_EQ(sd.Words[3].Count, 0);  // b>b
    // Natural logarithm with shares 2/3 and 1/3: 0.2703 + 0.3662. Words with count 0 add nothing.
    EXPECT_NEAR(sd.get_shannon_entropy_of_words_occurrences(), 0.636514168, 1e-9);
    EXPECT_EQ(sd.get_number_of_specific_word_occurrences(word({"a", "b"})), 2);
    EXPECT_EQ(sd.get_number_of_specific_word_occurrences(word({"a", "c"})), 0);

    sd.increase_word_count(word({"b", "b"}));
    EXPECT_EQ(sd.Words[3].Count, 1);
    sd.increase_word_count(word({"c", "b"}));  // not in the list: nothing changes
    EXPECT_EQ(sd.Words[0].Count + sd.Words[1].Count + sd.Words[2].Count + sd.Words[3].Count, 4);

    // Equality compares letters and ignores Count, so 17 against 2 still matches; a shorter word
    // doesn't.
    Word_class counted = word({"a", "b"});
    counted.Count = 17;
    EXPECT_TRUE(counted == sd.Words[2]);
    EXPECT_FALSE(word({"a"}) == sd.Words[0]);

    // A data string shorter than a word counts nothing.
    sd.Data_String = {"a"};
    // Counting starts from zero each time, so the earlier counts are gone. With a total of 0 the
    // entropy is 0 instead of a division by zero.
    sd.calculate_words_occurrences_based_on_data_string();
    for (const auto& w : sd.Words) EXPECT_EQ(w.Count, 0);
    EXPECT_EQ(sd.get_shannon_entropy_of_words_occurrences(), 0.0);
    sd.Words.clear();
    EXPECT_EQ(sd.get_shannon_entropy_of_words_occurrences(), 0.0);
}
