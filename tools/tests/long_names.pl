#!/usr/bin/perl
# Writes an i386 object file whose symbol table leaves undefined the names
# that start at the given offsets of one string table: for crafted names
# of any length, and names that share their bytes.
# usage: long_names.pl OUTPUT STRINGS-FILE OFFSET...
use strict;
use warnings;

my ($output, $stringsFile, @offsets) = @ARGV;
open(my $in, '<:raw', $stringsFile) or die "$stringsFile: $!";
my $strings = do { local $/; <$in> };
close $in;

my $symbols = pack('V V V C C v', 0, 0, 0, 0, 0, 0);
$symbols .= pack('V V V C C v', $_, 0, 0, 0x10, 0, 0) for @offsets;  # global, undefined
my $names = "\0.strtab\0.symtab\0.shstrtab\0";

my $header = 52;
my $stringsAt = $header;
my $symbolsAt = $stringsAt + length($strings);
my $namesAt = $symbolsAt + length($symbols);
my $sectionsAt = $namesAt + length($names);
$sectionsAt += (4 - $sectionsAt % 4) % 4;

my $elf = pack('a16 v v V V V V V v v v v v v',
  "\x7fELF\x01\x01\x01", 1, 3, 1, 0, 0, $sectionsAt, 0, $header, 0, 0, 40, 4, 3);
$elf .= $strings . $symbols . $names;
$elf .= "\0" x ($sectionsAt - length($elf));
my $section = sub { pack('V V V V V V V V V V', @_) };
$elf .= $section->(0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
$elf .= $section->(1, 3, 0, 0, $stringsAt, length($strings), 0, 0, 1, 0);
$elf .= $section->(9, 2, 0, 0, $symbolsAt, length($symbols), 1, 1, 4, 16);
$elf .= $section->(17, 3, 0, 0, $namesAt, length($names), 0, 0, 1, 0);
open(my $out, '>:raw', $output) or die "$output: $!";
print $out $elf;
close $out;
