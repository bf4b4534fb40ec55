/*
 * Enumerates the words of Word_Length letters over Alphabet, counts them in Data_String and turns
 * the counts into an entropy. The steps share Words: generate_words_list fills it with zero
 * counts, counting only updates words already there, and the entropy reads the counts left behind.
 * After a change of Alphabet or Word_Length the list must be generated again before counting.
 */
#include "numerics/symbolic_dynamics.h"

#include "numerics/conversions.h"

#include <cmath>
#include <cstddef>
#include <utility>

std::string Word_class::get_word() const {
    std::string text;
    for (std::size_t i = 0; i < Letters.size(); ++i) {
        if (i > 0) text += ">";
        text += Letters[i].Letter;
    }
    return text;
}

bool Word_class::operator==(const Word_class& other) const {
    if (Letters.size() != other.Letters.size()) return false;
    for (std::size_t i = 0; i < Letters.size(); ++i)
        if (Letters[i].Letter != other.Letters[i].Letter) return false;
    return true;
}

// Word i has at position p the letter Alphabet[d_p], d_p the p-th base-n digit of i (least
// significant first); positions beyond the digits of i hold Alphabet[0].
void Symbolic_Dynamics_Class::generate_words_list() {
    Words.clear();
    if (Alphabet.empty() || Word_Length < 0) return;
    const double n_words = std::pow(static_cast<double>(Alphabet.size()), static_cast<double>(Word_Length));
    // Tested as a double before the conversion to int, so a huge or infinite power stops here.
    // Length 0 gives one word without letters.
    if (n_words > Max_Words) return;
    const int count = trunc_to_int32(n_words);
    if (count < 1) return;
    const std::size_t n = Alphabet.size();
    Words.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Word_class word;
        word.Letters.assign(static_cast<std::size_t>(Word_Length), Alphabet[0]);
        std::size_t g = static_cast<std::size_t>(i);
        // With letters A, B and length 3, i = 6 has the digits 0, 1, 1 and gives A>B>B.
        for (std::size_t p = 0; g >= 1 && p < word.Letters.size(); ++p) {
            word.Letters[p] = Alphabet[g % n];
            g /= n;
        }
        word.Count = 0;
        Words.push_back(std::move(word));
    }
}

void Symbolic_Dynamics_Class::increase_word_count(Word_class word) {
    for (auto& w : Words)
        if (w == word) ++w.Count;
}

int Symbolic_Dynamics_Class::get_number_of_specific_word_occurrences(Word_class word) {
    const std::string text = word.get_word();
    // Joined texts are compared, so unlike operator== a letter that itself holds ">" can match a
    // different split.
    for (const auto& w : Words)
        if (w.get_word() == text) return w.Count;
    return 0;
}

void Symbolic_Dynamics_Class::calculate_words_occurrences_based_on_data_string() {
    for (auto& w : Words) w.Count = 0;
    if (Word_Length < 0) return;
    const std::size_t L = static_cast<std::size_t>(Word_Length);
    const std::size_t M = Data_String.size();
    if (M < L) return;
    for (std::size_t j = 0; j + L <= M; ++j) {
        for (auto& w : Words) {
            // Words may stem from another Word_Length; without this check Letters[q] could be read
            // past its end.
            if (w.Letters.size() != L) continue;
            bool equal = true;
            for (std::size_t q = 0; q < L && equal; ++q) equal = w.Letters[q].Letter == Data_String[j + q];
            if (equal) ++w.Count;
        }
    }
}

double Symbolic_Dynamics_Class::get_shannon_entropy_of_words_occurrences() {
    std::vector<int> counts;
    counts.reserve(Words.size());
    for (const auto& w : Words) counts.push_back(w.Count);
    return Numerical_Library.get_Shannon_Entropy_from_histogram(counts);
}
