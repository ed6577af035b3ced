// test scaffolding: a stand-in for the Stanford Parser, never shipped as a parser.
//
// A model's language pack: whether the language has typed dependencies, as the stand-in's
// model file says.
package edu.stanford.nlp.trees;

public class TreebankLanguagePack {
  private boolean typedDependencies;

  public static TreebankLanguagePack of(String language, boolean typedDependencies) {
    final TreebankLanguagePack pack = language.equals("German")
        ? new edu.stanford.nlp.trees.international.negra.NegraPennLanguagePack()
        : language.equals("Chinese")
        ? new edu.stanford.nlp.trees.international.pennchinese.ChineseTreebankLanguagePack()
        : new PennTreebankLanguagePack();
    pack.typedDependencies = typedDependencies;
    return pack;
  }

  public boolean supportsGrammaticalStructures() {
    return typedDependencies;
  }
}
