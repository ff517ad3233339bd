// The display-free library linked whole into a program of its own: the build fails when
// any of its parts needs a symbol that only the GUI library or a program variant defines.
int main() { return 0; }
