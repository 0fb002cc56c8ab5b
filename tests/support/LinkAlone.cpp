// The program of a link probe: the library under test is linked whole, so
// every reference of every one of its objects must be found below it.
int main() { return 0; }
