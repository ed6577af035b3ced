// test scaffolding: a stand-in for the Stanford Parser, never shipped as a parser.
package edu.stanford.nlp.trees;

public class PennTreebankLanguagePack extends TreebankLanguagePack {}
