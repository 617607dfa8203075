// stub: replaced by the font converter
int main() { return 1; }
