#pragma once
// Grammar files both grammar readers (the loader's and the exporter's) refuse whole, under
// tests/fixtures/grammar/, with what each reader's message names.
namespace {

struct BadGrammarFile {
    const char* name;
    const char* loaderWhere;
    const char* exporterWhere;
};

const BadGrammarFile kBadGrammarFiles[] = {
    {"body-code-99.grm", "line 3", "line 3"},
    {"head-code-7.grm", "line 2", "line 2"},
    // The key stands inside a comment, where an item still finds it.
    {"head-code-in-comment.grm", "line 2", "line 2"},
    {"precision-3.grm", "line 6", "line 6"},
    {"no-block.grm", "no data loader block", "no data export grammar"},
    {"cut-block.grm", "line 1", "line 1"},
    {"garbage.grm", "no data loader block", "no data export grammar"},
};

}  // namespace
