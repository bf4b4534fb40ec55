#pragma once
// Symbolic dynamics of a sequence of symbols: all words of a fixed length over an
// alphabet, how often each occurs in the observed sequence, and the Shannon entropy of
// those occurrences.

#include "numerics/numerical_library.h"

#include <cstdint>
#include <string>
#include <vector>

// One symbol of the alphabet (for example a propagation pattern name).
class Letter_class {
public:
    std::string Letter;
};

// A word: its letters in reading order and how often it was observed.
class Word_class {
public:
    std::vector<Letter_class> Letters;
    int Count = 0;

    // The letters joined with ">" between them; empty for a word without letters.
    std::string get_word() const;
    // Same number of letters and pairwise equal letters; the counts are not compared.
    bool operator==(const Word_class& other) const;
};

class Symbolic_Dynamics_Class {
public:
    // More words than this are not generated (every word is stored).
    static constexpr double Max_Words = 1e6;

    Tamrel_Numerical_Library Numerical_Library;
    std::vector<Letter_class> Alphabet;
    int Word_Length = 0;
    std::vector<Word_class> Words;
    std::vector<std::string> Data_String;

    // Rebuilds Words: the n^L words over the alphabet, the first letter varying fastest,
    // each with count 0. No words for an empty alphabet, a negative length, or more than
    // Max_Words words.
    void generate_words_list();
    // Adds 1 to the count of every word of Words equal to the given one.
    void increase_word_count(Word_class word);
    // Count of the first word whose text equals the given word's text; 0 when none.
    int get_number_of_specific_word_occurrences(Word_class word);
    // Recounts every word over the overlapping windows of Data_String.
    void calculate_words_occurrences_based_on_data_string();
    // Shannon entropy (nats) of the words' counts; 0 for no words or no counts.
    double get_shannon_entropy_of_words_occurrences();
};
