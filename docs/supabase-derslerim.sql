-- Derslerim: ders kayıtları (devamsızlık, notlar), bulut PDF'leri (şimdilik yalnız adminler)
-- ve kaydedilen analizler için tablolar, kurallar ve course-pdfs deposu.
--
-- Proje veritabanına psql ile bağlanıp çalıştır (bağlantı adresi: Supabase panosu →
-- Connect), depo kök klasöründen:
--   psql "<bağlantı adresi>" -v ON_ERROR_STOP=1 -f docs/supabase-derslerim.sql
-- Dosya, aşağıdaki göçleri (backend/supabase/migrations) sırayla ve her birini bir kez
-- uygular: projenin göç kaydında (supabase_migrations.schema_migrations, `supabase db push`
-- ile aynı kayıt) olanlar atlanır, uygulananlar kayda geçer. Böylece bu nesnelerin tanımları
-- her zaman göçlerin kurduğunun aynısıdır; bir adım hata verirse hiçbir şey değişmez.
-- Temel şema ve onu güncelleyen göçler de listededir; dosyayı yeniden çalıştırmak zararsızdır.

\set ON_ERROR_STOP on
begin;
\ir ../backend/supabase/setup/ledger.sql
\set adim 20260101000000_schema
\ir ../backend/supabase/setup/step.sql
\set adim 20260101000100_procedures
\ir ../backend/supabase/setup/step.sql
\set adim 20260101000200_realtime_seed
\ir ../backend/supabase/setup/step.sql
\set adim 20260101000300_courses
\ir ../backend/supabase/setup/step.sql
\set adim 20260101000800_function_privileges
\ir ../backend/supabase/setup/step.sql
\set adim 20260101000900_message_privacy_text_limits
\ir ../backend/supabase/setup/step.sql
\set adim 20260101001200_reserved_badges
\ir ../backend/supabase/setup/step.sql
commit;
